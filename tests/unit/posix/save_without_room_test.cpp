// Saving on a full disk and where no folder takes a copy: the old content stays whole
// somewhere the error or the status names, or the data file is not touched at all. The
// disk is a small tmpfs mounted for each case (mounting needs root, as CI runs).
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "data_file_fixture.h"
#include "document/data_file.h"
#include "document/save_document.h"
#include "json/text.h"
#include "read_only_folder.h"
#include "small_disk.h"

namespace {

using namespace data_file_test;

std::vector<json::Value> entries(int count) {
    std::vector<json::Value> list;
    for (int i = 0; i < count; ++i) list.push_back(entry_with_id(1000 + i));
    return list;
}

std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& item : fs::directory_iterator(folder)) names.insert(item.path().filename().string());
    return names;
}

const std::vector<json::Value> SMALL = entries(40);   // about 50 KB
const std::vector<json::Value> LARGE = entries(160);  // about 200 KB

// A save as the editor makes it, whose question about a file without a backup answers
// `overwrite_without_backup`.
class SaveWithoutRoomTest : public DataFileTest {
protected:
    void SetUp() override {
        DataFileTest::SetUp();
        if (::geteuid() != 0) GTEST_SKIP() << "mounting a small disk needs root";
    }

    // Saves `entries` over `path`; gives the status line, or the error's text.
    std::string save(const fs::path& path, const std::vector<json::Value>& entries,
                     bool overwrite_without_backup = false) {
        document::SaveOptions options;
        options.questions.overwrite_without_backup = [&](const fs::path&) {
            ++asked_without_backup_;
            return overwrite_without_backup;
        };
        try {
            return document::save_status_text(document::save_document(path, json::Value(32), entries, options), path);
        } catch (const std::exception& error) {
            return error.what();
        }
    }

    static std::string text_of(const std::vector<json::Value>& entries) {
        return document::document_text(json::Value(32), entries);
    }

    int asked_without_backup_ = 0;
};

TEST_F(SaveWithoutRoomTest, FullDiskLeavesTheOldContentWholeWhereItIsSaid) {
    const struct {
        const char* name;
        bool hard_linked;  // saved in place
        const std::vector<json::Value>& old_entries;
        const std::vector<json::Value>& new_entries;
        std::size_t room_pages;  // beyond the old file's
        enum { OldFileWhole, SavedBackupBesideTheLog, CopyBesideTheLog, BackupBesideTheFile } outcome;
    } cases[] = {
        // No room for the backup beside the file, which goes beside the log, nor for the
        // new file: the old file stays.
        {"replaced, no room for the new file", false, SMALL, LARGE, 2, cases->OldFileWhole},
        // No room for the backup beside the file; room for the smaller new file.
        {"replaced, no room for the backup", false, LARGE, SMALL, pages_for(text_of(SMALL).size()) + 2,
         cases->SavedBackupBesideTheLog},
        // No room for the backup: the copy goes beside the log; the new content does not
        // fit even into the room the emptied file leaves.
        {"in place, no room for the backup", true, SMALL, LARGE, 2, cases->CopyBesideTheLog},
        // The backup fits; the new content does not.
        {"in place, room for the backup only", true, SMALL, LARGE, pages_for(text_of(SMALL).size()) + 2,
         cases->BackupBesideTheFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string old_text = text_of(c.old_entries);
        const fs::path disk = file("disk");
        const SmallDisk small(disk, pages_for(old_text.size()) + c.room_pages);
        ASSERT_TRUE(small.mounted());
        const fs::path path = disk / "music_data.json";
        document::write_json(path, json::Value(32), c.old_entries);
        if (c.hard_linked) fs::create_hard_link(path, disk / "second_name.json");
        const std::set<std::string> names_before = names_in(disk);

        const std::string outcome = save(path, c.new_entries);

        EXPECT_EQ(asked_without_backup_, 0);
        const std::string full = "No space left on device: " + path.string();
        if (c.outcome == c.OldFileWhole) {
            EXPECT_EQ(outcome, full);
            EXPECT_EQ(platform::read_file_bytes(path), old_text);
            EXPECT_EQ(names_in(disk), names_before);
            EXPECT_TRUE(backups_in_program_folder(path).empty());  // the copy started there is gone
            continue;
        }
        const bool beside_the_log = c.outcome != c.BackupBesideTheFile;
        const std::vector<fs::path> copies = beside_the_log ? backups_in_program_folder(path) : backups_beside(path);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(platform::read_file_bytes(copies[0]), old_text);
        EXPECT_NE(log_text().find("[INFO] backup created: " + copies[0].string()), std::string::npos);
        if (c.outcome == c.SavedBackupBesideTheLog) {
            EXPECT_EQ(outcome, "保存しました（データファイルのフォルダーにバックアップを作成できないため、" +
                                   copies[0].string() + " に作成しました）");
            EXPECT_EQ(platform::read_file_bytes(path), text_of(c.new_entries));
        } else {
            EXPECT_EQ(outcome, full + "\n" + document::unfinished_file_message(copies[0], copies[0]));
            EXPECT_THROW(json::parse(platform::read_file_bytes(path)), json::ParseError);
        }
        if (beside_the_log) fs::remove(copies[0]);
    }
}

// Two saves in place within one second that both fail for want of room: the second one's
// copy of the unfinished file (beside the data file when room was made, else beside the
// log) never replaces the first one's backup, and both errors name that backup, the
// newest copy that reads.
TEST_F(SaveWithoutRoomTest, SecondFailedSaveInPlaceNamesTheBackupThatReads) {
    const std::string old_text = text_of(SMALL);
    const std::size_t ballast_bytes = 3 * old_text.size();  // more than the unfinished file, less than the new
    ASSERT_LT(ballast_bytes, text_of(LARGE).size());
    for (const bool room_for_the_second_copy : {true, false}) {
        SCOPED_TRACE(room_for_the_second_copy ? "second copy beside the file" : "second copy beside the log");
        const fs::path disk = file("disk");
        const SmallDisk small(disk, 2 * pages_for(old_text.size()) + pages_for(ballast_bytes) + 2);
        ASSERT_TRUE(small.mounted());
        const fs::path path = disk / "music_data.json";
        document::write_json(path, json::Value(32), SMALL);
        fs::create_hard_link(path, disk / "second_name.json");
        write_text("disk/ballast", std::string(ballast_bytes, ' '));
        // Start right after a second begins, so that both saves fall into it.
        const auto now = std::chrono::system_clock::now();
        std::this_thread::sleep_until(std::chrono::ceil<std::chrono::seconds>(now) + std::chrono::milliseconds(10));

        const std::string first = save(path, LARGE);
        if (room_for_the_second_copy) fs::remove(disk / "ballast");
        const std::string second = save(path, LARGE);

        const std::vector<fs::path> beside = backups_beside(path);
        ASSERT_FALSE(beside.empty());
        EXPECT_EQ(platform::read_file_bytes(beside[0]), old_text);
        const std::string full = "No space left on device: " + path.string();
        EXPECT_EQ(first, full + "\n" + document::unfinished_file_message(beside[0], beside[0]));
        const std::vector<fs::path> copies = room_for_the_second_copy ? beside : backups_in_program_folder(path);
        ASSERT_EQ(copies.size(), room_for_the_second_copy ? 2u : 1u);
        const fs::path& unfinished_copy = copies.back();
        EXPECT_FALSE(document::reads_as_data_document(unfinished_copy));
        EXPECT_EQ(second, full + "\n" + document::unfinished_file_message(beside[0], unfinished_copy));
        if (room_for_the_second_copy) {
            EXPECT_EQ(unfinished_copy.filename(), fs::path(beside[0].stem().string() + "_2.json"));  // the same second
        } else {
            fs::remove(unfinished_copy);
        }
    }
}

// A file that cannot be backed up anywhere is replaced only when the user says so.
TEST_F(SaveWithoutRoomTest, NoCopyAnywhereAsksFirst) {
    const struct {
        const char* name;
        bool full_disk;  // else the folders take no new file, and the file is saved in place
        bool overwrite;
        std::string status;  // when saved, or "kept"
    } cases[] = {
        {"full disk, kept", true, false, "kept"},
        {"folders that take no new file, kept", false, false, "kept"},
        {"folders that take no new file, overwritten", false, true, "保存しました（バックアップは作成できませんでした）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        asked_without_backup_ = 0;
        const fs::path disk = file("disk");
        std::optional<SmallDisk> small;
        if (c.full_disk) {
            small.emplace(disk, pages_for(text_of(SMALL).size()) + 1);
            ASSERT_TRUE(small->mounted());
        } else {
            fs::create_directory(disk);
        }
        const fs::path data_folder = disk / "data";
        const fs::path program_folder = disk / "program";
        fs::create_directory(data_folder);
        fs::create_directory(program_folder);
        support::set_program_dir(program_folder);
        const fs::path path = data_folder / "music_data.json";
        document::write_json(path, json::Value(32), SMALL);
        if (c.full_disk) fs::create_hard_link(path, data_folder / "second_name.json");
        std::optional<ReadOnlyFolder> locked_data, locked_program;
        if (!c.full_disk) {
            locked_data.emplace(data_folder);
            locked_program.emplace(program_folder);
            ASSERT_TRUE(locked_data->active() && locked_program->active());
        }
        const auto names_before = names_in(data_folder);

        const std::string outcome = save(path, LARGE, c.overwrite);

        EXPECT_EQ(asked_without_backup_, 1);
        if (c.status == "kept") {
            EXPECT_EQ(outcome, "保存しませんでした。" + path.string() + " のバックアップを作成できません");
            EXPECT_EQ(platform::read_file_bytes(path), text_of(SMALL));
        } else {
            EXPECT_EQ(outcome, c.status);
            EXPECT_EQ(platform::read_file_bytes(path), text_of(LARGE));
        }
        EXPECT_EQ(names_in(data_folder), names_before);
        locked_data.reset();
        locked_program.reset();
        small.reset();
        fs::remove_all(disk);
        support::set_program_dir(folder_);
    }
}

}  // namespace
