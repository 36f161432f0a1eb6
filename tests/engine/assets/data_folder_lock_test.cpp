/*
 * Checks that a data folder can be locked by one holder at a time, and that a folder where the
 * lock file cannot be made is reported as a different state from one that is taken. A lock is
 * tried in the constructor, its result is read from the status and the problem text, and it is let
 * go when the object holding it is destroyed.
 */
#include "engine/assets/data_folder_lock.h"
#include "tests/engine/assets/temp_dir.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using engine::DataFolderLock;
using Status = DataFolderLock::Status;

class DataFolderLockTest : public ::testing::Test {
  protected:
    testing_files::TempDir temp{"hr-lock"};
    // Initialised from `temp`, so it must stay declared after it.
    const fs::path root = temp.path();
};

// Each lock opens the file on its own, so two in one process stand for two games.
TEST_F(DataFolderLockTest, ASecondGameIsRefusedUntilTheFirstLetsGo) {
    // The test never creates this folder; the lock has to manage with a path that does not exist
    // yet.
    const fs::path data = root / "data";
    {
        DataFolderLock first(data);
        ASSERT_EQ(first.status(), Status::Held) << first.problem();
        EXPECT_TRUE(first.problem().empty());
        EXPECT_EQ(first.filePath(), data / "hammer-run.lock");

        const DataFolderLock second(data);
        EXPECT_EQ(second.status(), Status::Busy);
        EXPECT_NE(second.problem().find(data.string()), std::string::npos) << second.problem();

        // Handing the lock on keeps it taken.
        const DataFolderLock moved(std::move(first));
        EXPECT_TRUE(moved.held());
        // The temporary lives only to the end of this statement. `first` still exists but has
        // given its lock to `moved`.
        EXPECT_EQ(DataFolderLock(data).status(), Status::Busy);
    }
    // The file stays behind; it is the lock on it that counts.
    EXPECT_TRUE(fs::exists(data / "hammer-run.lock"));
    EXPECT_EQ(DataFolderLock(data).status(), Status::Held);
    EXPECT_EQ(DataFolderLock(root / "other").status(), Status::Held) << "folders are apart";
}

TEST_F(DataFolderLockTest, AFolderThatCannotHoldTheFileIsReportedNotLocked) {
    const struct {
        const char* name;
        fs::path data;
    } cases[] = {
        {"the data folder is a file", root / "plain"},
        {"the lock file's name is a folder", root / "taken"},
    };
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // lock is tried.
    std::ofstream(root / "plain") << "x";
    fs::create_directories(root / "taken" / "hammer-run.lock");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DataFolderLock lock(c.data);
        // Unavailable, not Busy: no other holder exists, so waiting for one would not help.
        EXPECT_EQ(lock.status(), Status::Unavailable);
        EXPECT_FALSE(lock.problem().empty());
    }
}

}  // namespace
