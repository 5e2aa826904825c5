// The save lock on every system: one holder per file, shared by the file's names, and
// following the file across a replace. Holders are threads here, as a Windows mutex
// belongs to its thread.
#include "platform/save_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

TEST(SaveLock, OneHolderPerFileFollowingItAcrossAReplace) {
    const fs::path folder = make_temp_folder("save_lock_test");
    const fs::path path = folder / "music_data.json";
    std::ofstream(path) << "old";
    fs::create_hard_link(path, folder / "second_name.json");
    EXPECT_TRUE(platform::SaveLock().hold(folder / "missing.json", milliseconds(0)));  // nothing to lock

    // The first save holds the lock, replaces the file once it may go on, and ends.
    std::promise<void> held, go_on;
    std::thread first_save([&] {
        platform::SaveLock lock;
        EXPECT_TRUE(lock.hold(path, milliseconds(0)));
        held.set_value();
        go_on.get_future().wait();
        std::this_thread::sleep_for(milliseconds(200));  // the second save is waiting by now
        std::ofstream(folder / "new.json") << "new";
        fs::rename(folder / "new.json", path);
    });
    held.get_future().wait();

    platform::SaveLock second_save;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(second_save.hold(folder / "second_name.json", milliseconds(200)));  // another name, one file
    EXPECT_GE(std::chrono::steady_clock::now() - started, milliseconds(200));
    go_on.set_value();
    EXPECT_TRUE(second_save.hold(path, milliseconds(10000)));
    first_save.join();

    // The second save holds the new file's lock, so a third waits for it in turn.
    std::thread([&] { EXPECT_FALSE(platform::SaveLock().hold(path, milliseconds(0))); }).join();
    fs::remove_all(folder);
}

}  // namespace
