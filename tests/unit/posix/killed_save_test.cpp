// A save of a large document killed at random moments leaves the data file whole, old
// or new, and the next save leaves nothing of the killed one behind. A save in place,
// killed, leaves the old or the new document, or one that does not parse at all, and the
// content it was writing over then exists whole as the newest backup.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <optional>
#include <set>
#include <thread>

#include "child_process.h"
#include "data_file_fixture.h"
#include "document/backup_names.h"
#include "document/data_file.h"
#include "document/save_document.h"
#include "document/song_entry.h"
#include "json/text.h"
#include "platform/file_read.h"
#include "program_dir_test.h"
#include "read_only_folder.h"

namespace {

namespace fs = std::filesystem;
using data_file_test::backups_beside;
using data_file_test::backups_in_program_folder;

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

// Saves the new and the old content in turn until it is killed, in a child process;
// `check` then looks at the text the kill left, and `check_next_save` at what the next
// save leaves.
class KilledSaveTest : public ProgramDirTest {
protected:
    void SetUp() override {
        ProgramDirTest::SetUp();
        folder_ = dir_ / "data";
        fs::create_directory(folder_);
        path_ = folder_ / "music_data.json";
        old_text_ = document::document_text(json::Value(32), old_entries_);
        new_text_ = document::document_text(json::Value(32), new_entries_);
        ASSERT_NO_THROW(json::parse(old_text_));
        ASSERT_NO_THROW(json::parse(new_text_));
    }

    // A save as the editor makes it, the backup first; without a fingerprint, so that no
    // question is asked.
    void save(const std::vector<json::Value>& entries) const {
        document::save_document(path_, json::Value(32), entries, {});
    }

    // With `aim_at_unfinished_file`, every other kill comes as soon as the file's size
    // shows a save in place under way (or after five saves' time): the moments when a
    // file can be torn are a small part of a save, most of which waits for the disk.
    template <class Check, class CheckNextSave>
    void kill_saves_and_check(Check check, CheckNextSave check_next_save, bool aim_at_unfinished_file = false) {
        // Kills land anywhere within about two saves.
        const auto started = std::chrono::steady_clock::now();
        save(old_entries_);
        const auto save_time = std::chrono::steady_clock::now() - started;
        const std::uint32_t seed = std::random_device{}();
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        std::uniform_int_distribution<std::int64_t> delay_us(
            0, 2 * std::chrono::duration_cast<std::chrono::microseconds>(save_time).count());

        for (int kill = 0; kill < KILLS; ++kill) {
            SCOPED_TRACE("kill " + std::to_string(kill));
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // also when the test dies
                try {
                    for (bool fresh = true;; fresh = !fresh) save(fresh ? new_entries_ : old_entries_);
                } catch (...) {
                }
                ::_exit(1);
            }
            if (aim_at_unfinished_file && kill % 2 == 1) {
                wait_for_unfinished_file(std::chrono::steady_clock::now() + 5 * save_time);
            } else {
                std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
            }
            ::kill(child, SIGKILL);
            int status = 0;
            ::waitpid(child, &status, 0);
            ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself";

            check(platform::read_file_bytes(path_));
            save(old_entries_);  // the next save
            check_next_save();
        }
    }

    void wait_for_unfinished_file(std::chrono::steady_clock::time_point deadline) const {
        while (std::chrono::steady_clock::now() < deadline) {
            std::error_code error;
            const std::uintmax_t size = fs::file_size(path_, error);
            if (!error && size != old_text_.size() && size != new_text_.size()) return;
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
    }

    const std::vector<json::Value> old_entries_ = entries_titled("古い曲");
    const std::vector<json::Value> new_entries_ = entries_titled("新しい曲");
    fs::path folder_;
    fs::path path_;
    std::string old_text_;
    std::string new_text_;
};

TEST_F(KilledSaveTest, DataFileIsAlwaysTheOldOrTheNewContent) {
    kill_saves_and_check(
        [&](const std::string& text) {
            // Equal to either text, which both parse: a whole document.
            EXPECT_TRUE(text == old_text_ || text == new_text_) << "a torn file of " << text.size() << " bytes";
        },
        [&] {
            for (const fs::path& backup : backups_beside(path_)) fs::remove(backup);
            EXPECT_EQ(names_in(folder_), std::set<std::string>{"music_data.json"});
        });
}

enum class InPlaceBecause { HardLink, FolderTakesNoNewFile };

class KilledInPlaceSaveTest : public KilledSaveTest, public ::testing::WithParamInterface<InPlaceBecause> {};

TEST_P(KilledInPlaceSaveTest, FileIsOldOrNewOrUnreadableAndTheOverwrittenContentIsKept) {
    // Where the backups go: beside the file, or beside the log when its folder takes none.
    const bool beside = GetParam() == InPlaceBecause::HardLink;
    std::optional<ReadOnlyFolder> read_only;
    document::write_json(path_, json::Value(32), old_entries_);
    if (beside) {
        fs::create_hard_link(path_, folder_ / "second_name.json");
    } else {
        read_only.emplace(folder_);
        ASSERT_TRUE(read_only->active());
    }
    int unreadable = 0;
    const auto only_backups_beside = [&] {
        for (const std::string& name : names_in(folder_)) {
            EXPECT_TRUE(name == "music_data.json" || name == "second_name.json" ||
                        name.starts_with("music_data_backup_"))
                << name;
        }
    };
    kill_saves_and_check([&](const std::string& text) {
        if (text == old_text_ || text == new_text_) return;
        ++unreadable;
        EXPECT_THROW(json::parse(text), json::ParseError) << "a torn file that reads as a document";
        // The killed save backed up a whole file just before it began to write. (Older
        // backups may hold what an earlier kill left, backed up by the next save.)
        const std::vector<fs::path> backups = beside ? backups_beside(path_) : backups_in_program_folder(path_);
        ASSERT_FALSE(backups.empty());
        const std::string newest = platform::read_file_bytes(backups.back());
        EXPECT_TRUE(newest == old_text_ || newest == new_text_) << "a torn backup " << backups.back();
        // The save that was killed wrote one text over the other; the newest backup holds
        // the one written over. A start that both texts share does not tell which.
        if (new_text_.starts_with(text) && !old_text_.starts_with(text)) {
            EXPECT_EQ(newest, old_text_);
        }
        if (old_text_.starts_with(text) && !new_text_.starts_with(text)) {
            EXPECT_EQ(newest, new_text_);
        }
        EXPECT_TRUE(new_text_.starts_with(text) || old_text_.starts_with(text)) << "new text joined to an old tail";
    }, only_backups_beside, true);
    RecordProperty("unreadable", unreadable);
}

// Two editors on one hard-linked file: the first is killed while it writes in place, and
// the second saves at once, mostly in the same second. The second's backup of the
// unfinished file takes a name of its own, so the first's backups stay whole, and the
// newest of them holds the content the killed save wrote over.
TEST_F(KilledSaveTest, SaveRightAfterAKilledSaveInPlaceKeepsTheWholeBackup) {
    const std::vector<json::Value> other_entries = entries_titled("別の編集");
    const std::string other_text = document::document_text(json::Value(32), other_entries);
    const fs::path second_name = folder_ / "second_name.json";
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        fs::remove(second_name);
        document::write_json(path_, json::Value(32), old_entries_);
        fs::create_hard_link(path_, second_name);
        for (const fs::path& backup : backups_beside(path_)) fs::remove(backup);
        // Start right after a second begins, so that the saves mostly fall into it.
        const auto now = std::chrono::system_clock::now();
        std::this_thread::sleep_until(std::chrono::ceil<std::chrono::seconds>(now) + std::chrono::milliseconds(10));
        const pid_t first_editor = ::fork();
        ASSERT_GE(first_editor, 0);
        if (first_editor == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            try {
                for (bool fresh = true;; fresh = !fresh) save(fresh ? new_entries_ : old_entries_);
            } catch (...) {
            }
            ::_exit(1);
        }
        // Until a write is caught under way, however busy the machine is.
        std::string left;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            wait_for_unfinished_file(deadline);
            // The signal only asks: the file is read once the editor has stopped, not
            // while it may still be writing on another core.
            ::kill(first_editor, SIGSTOP);
            ASSERT_EQ(::waitpid(first_editor, nullptr, WUNTRACED), first_editor);
            left = platform::read_file_bytes(path_);
            if (left != old_text_ && left != new_text_) break;
            ::kill(first_editor, SIGCONT);
        }
        ::kill(first_editor, SIGKILL);
        ::waitpid(first_editor, nullptr, 0);
        ASSERT_TRUE(left != old_text_ && left != new_text_) << "no write was caught under way";

        EXPECT_EQ(run_in_child([&] {
                      save(other_entries);
                      return std::string("saved");
                  }),
                  "saved");

        EXPECT_EQ(platform::read_file_bytes(path_), other_text);
        const std::vector<fs::path> backups = backups_beside(path_);
        ASSERT_GE(backups.size(), 2u);
        EXPECT_EQ(platform::read_file_bytes(backups.back()), left);  // the second editor's
        for (std::size_t i = 0; i + 1 < backups.size(); ++i) EXPECT_TRUE(document::reads_as_data_document(backups[i]));
        const std::string written_over = platform::read_file_bytes(backups[backups.size() - 2]);
        EXPECT_TRUE(written_over == old_text_ || written_over == new_text_);
        if (new_text_.starts_with(left) && !old_text_.starts_with(left)) {
            EXPECT_EQ(written_over, old_text_);
        }
        if (old_text_.starts_with(left) && !new_text_.starts_with(left)) {
            EXPECT_EQ(written_over, new_text_);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, KilledInPlaceSaveTest,
                         ::testing::Values(InPlaceBecause::HardLink, InPlaceBecause::FolderTakesNoNewFile),
                         [](const auto& info) {
                             return info.param == InPlaceBecause::HardLink ? "HardLink" : "FolderTakesNoNewFile";
                         });

}  // namespace
