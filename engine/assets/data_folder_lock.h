#pragma once

#include <filesystem>
#include <string>

namespace engine {

/// Claims a data folder for one game at a time: two games on one folder would each write their
/// own profile over the other's, so whatever one of them earned would be lost. The claim is an
/// exclusive `flock` on `DIR/hammer-run.lock`, taken without waiting and held until this object
/// goes; the kernel drops it when the process ends in any way, a kill included, so a stale lock
/// file never shuts the player out.
class DataFolderLock {
  public:
    enum class Status {
        /// This process has the folder to itself.
        Held,
        /// Another process holds the lock now.
        Busy,
        /// The lock file cannot be made or opened (a read-only folder, say); nobody can write
        /// there either, so there is nothing to protect.
        Unavailable,
    };

    static constexpr const char* kFileName = "hammer-run.lock";

    /// Creates `dataDir` and the lock file if needed and tries once to take the lock.
    explicit DataFolderLock(const std::filesystem::path& dataDir);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&& other) noexcept;

    Status status() const { return status_; }
    bool held() const { return status_ == Status::Held; }
    /// Why the lock is not held, on one line; empty when it is.
    const std::string& problem() const { return problem_; }
    /// `DIR/hammer-run.lock`.
    const std::filesystem::path& filePath() const { return file_; }

  private:
    void release();

    std::filesystem::path file_;
    Status status_ = Status::Unavailable;
    std::string problem_;
    int fd_ = -1;
};

}  // namespace engine
