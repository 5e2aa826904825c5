// The save lock on POSIX, between processes: gone with a process that dies, and taken
// also on a file that this user may write but not read.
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

#include "child_process.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr milliseconds NO_WAIT{0};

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
