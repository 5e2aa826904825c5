// The save lock: one holder per file, held by the file and not its name, following the
// file across a replace, and gone with a process that dies.
#include "platform/save_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "child_process.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr milliseconds NO_WAIT{0};
constexpr milliseconds LONG_WAIT{10000};

class SaveLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = make_temp_folder("save_lock_test");
        ::chmod(folder_.c_str(), 0777);  // the unprivileged subject writes here
        path_ = write("music_data.json", "old");
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path write(const std::string& name, const std::string& text) const {
        std::ofstream(folder_ / name, std::ios::binary) << text;
        return folder_ / name;
    }

    // Runs `holder` in a child process that holds the lock of the data file until
    // `holder` returns, and waits until the lock is held.
    pid_t hold_in_child(const std::function<void()>& holder) const {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            platform::SaveLock lock;
            const bool held = lock.hold(path_, NO_WAIT);
            [[maybe_unused]] const ssize_t written = ::write(ready[1], held ? "y" : "n", 1);
            holder();
            ::_exit(0);
        }
        char answer = 0;
        EXPECT_EQ(::read(ready[0], &answer, 1), 1);
        EXPECT_EQ(answer, 'y');
        ::close(ready[0]);
        ::close(ready[1]);
        return child;
    }

    fs::path folder_;
    fs::path path_;
};

TEST_F(SaveLockTest, OneHolderAtATimeAndTheOtherWaitsOnlySoLong) {
    fs::create_hard_link(path_, folder_ / "second_name.json");
    std::optional<platform::SaveLock> first(std::in_place);
    ASSERT_TRUE(first->hold(path_, NO_WAIT));
    EXPECT_TRUE(first->hold(path_, NO_WAIT));  // kept

    // Another name of the same file shares its lock.
    platform::SaveLock second;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(second.hold(folder_ / "second_name.json", milliseconds(200)));
    EXPECT_GE(std::chrono::steady_clock::now() - started, milliseconds(200));

    first.reset();
    EXPECT_TRUE(second.hold(folder_ / "second_name.json", NO_WAIT));
    EXPECT_TRUE(platform::SaveLock().hold(folder_ / "missing.json", NO_WAIT));  // nothing to lock
}

// A save that waited for the save that replaced the file holds the new file's lock, so a
// third save waits for it in turn.
TEST_F(SaveLockTest, WaitingHolderFollowsTheFileAcrossAReplace) {
    const pid_t replacing_save = hold_in_child([this] {
        ::usleep(200000);
        fs::rename(write("new.json", "new"), path_);
    });
    platform::SaveLock waiting;
    EXPECT_TRUE(waiting.hold(path_, LONG_WAIT));
    ::waitpid(replacing_save, nullptr, 0);
    EXPECT_FALSE(platform::SaveLock().hold(path_, NO_WAIT));
}

TEST_F(SaveLockTest, DiesWithItsHolder) {
    const pid_t killed_save = hold_in_child([] { ::pause(); });
    EXPECT_FALSE(platform::SaveLock().hold(path_, NO_WAIT));
    ::kill(killed_save, SIGKILL);
    ::waitpid(killed_save, nullptr, 0);
    EXPECT_TRUE(platform::SaveLock().hold(path_, NO_WAIT));
}

// A file that this user may write but not read is locked all the same.
TEST_F(SaveLockTest, FileThatCannotBeReadIsLocked) {
    ::chmod(path_.c_str(), 0222);
    const std::string outcome = run_unprivileged([this] {
        platform::SaveLock first, second;
        if (!first.hold(path_, NO_WAIT)) return std::string("not held");
        return second.hold(path_, NO_WAIT) ? std::string("held twice") : std::string("held once");
    });
    EXPECT_EQ(outcome, "held once");
}

}  // namespace
