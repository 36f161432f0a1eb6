/*
 * Claims a folder by opening a lock file in it and taking an exclusive flock that does not wait.
 * The constructor does all the work and leaves the outcome in status_, problem_ and fd_. The
 * descriptor is the claim: it stays open only when the status is Held, and a move hands it to one
 * new owner.
 */
#include "engine/assets/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace engine {

namespace {

std::string errnoText(int error) {
    return std::generic_category().message(error);
}

}  // namespace

DataFolderLock::DataFolderLock(const std::filesystem::path& dataDir) : file_(dataDir / kFileName) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    // Returning here leaves status_ at its default, Unavailable, and fd_ at -1.
    if (ec) {
        problem_ = "cannot create data folder '" + dataDir.string() + "': " + ec.message();
        return;
    }
    // Never truncated or written: the file is only a name to lock, so an old one is as good.
    fd_ = ::open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
    if (fd_ < 0) {
        problem_ = "cannot open lock file '" + file_.string() + "': " + errnoText(errno);
        return;
    }
    int result = 0;
    // A signal can interrupt the call with no verdict, so only EINTR repeats it; a lock held
    // elsewhere ends the loop at once.
    do {
        result = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        status_ = Status::Held;
        return;
    }
    // Saved first, because close() may overwrite errno.
    const int error = errno;
    ::close(fd_);
    fd_ = -1;
    if (error == EWOULDBLOCK) {
        status_ = Status::Busy;
        problem_ = "data folder '" + dataDir.string() + "' is in use by another game";
    } else {
        problem_ = "cannot lock '" + file_.string() + "': " + errnoText(error);
    }
}

DataFolderLock::~DataFolderLock() {
    release();
}

// The source is left with -1, so its destructor cannot close the descriptor that now belongs here.
DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept
    : file_(std::move(other.file_)),
      status_(std::exchange(other.status_, Status::Unavailable)),
      problem_(std::move(other.problem_)),
      fd_(std::exchange(other.fd_, -1)) {}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
    // Without this test, self-assignment would release the lock it is meant to keep.
    if (this != &other) {
        release();
        file_ = std::move(other.file_);
        status_ = std::exchange(other.status_, Status::Unavailable);
        problem_ = std::move(other.problem_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void DataFolderLock::release() {
    // Closing the only descriptor of the open file drops the flock with it.
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

}  // namespace engine
