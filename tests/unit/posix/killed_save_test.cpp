// A save of a large document killed at random moments leaves the data file whole, old
// or new, and the next save leaves nothing of the killed one behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

#include "document/data_file.h"
#include "document/song_entry.h"
#include "json/text.h"
#include "platform/file_read.h"
#include "program_dir_test.h"

namespace {

namespace fs = std::filesystem;

constexpr int KILLS = 25;
constexpr int ENTRIES = 1500;  // 2.5 MB of text, written in three chunks

std::vector<json::Value> entries_titled(const std::string& title) {
    std::vector<json::Value> entries;
    for (int i = 0; i < ENTRIES; ++i) {
        json::Object entry = document::default_entry();
        entry.set("song_id", 1000 + i);
        entry.set("title", title + " " + std::to_string(i));
        entries.emplace_back(std::move(entry));
    }
    return entries;
}

std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& item : fs::directory_iterator(folder)) names.insert(item.path().filename().string());
    return names;
}

class KilledSaveTest : public ProgramDirTest {};

TEST_F(KilledSaveTest, DataFileIsAlwaysTheOldOrTheNewContent) {
    const fs::path folder = dir_ / "data";
    fs::create_directory(folder);
    const fs::path path = folder / "music_data.json";
    const std::vector<json::Value> old_entries = entries_titled("古い曲");
    const std::vector<json::Value> new_entries = entries_titled("新しい曲");
    const std::string old_text = document::document_text(json::Value(32), old_entries);
    const std::string new_text = document::document_text(json::Value(32), new_entries);
    ASSERT_NO_THROW(json::parse(old_text));
    ASSERT_NO_THROW(json::parse(new_text));

    // Kills land anywhere within about two saves.
    const auto started = std::chrono::steady_clock::now();
    document::write_json(path, json::Value(32), old_entries);
    const auto save_time = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    const std::uint32_t seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::int64_t> delay_us(0, 2 * save_time.count());

    for (int kill = 0; kill < KILLS; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // also when the test dies
            // Saves the new and the old content in turn until it is killed.
            try {
                for (bool fresh = true;; fresh = !fresh) {
                    document::write_json(path, json::Value(32), fresh ? new_entries : old_entries);
                }
            } catch (...) {
            }
            ::_exit(1);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself";

        const std::string text = platform::read_file_bytes(path);
        // Equal to either text, which both parse: a whole document.
        EXPECT_TRUE(text == old_text || text == new_text) << "a torn file of " << text.size() << " bytes";

        document::write_json(path, json::Value(32), old_entries);  // the next save
        EXPECT_EQ(names_in(folder), std::set<std::string>{"music_data.json"});
    }
}

}  // namespace
