// The backups' names, and which backup is the newest.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "document/backup_names.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(BackupNames, OnlyTheNamesOfBackupsAreRead) {
    const struct {
        const char* name;
        std::optional<std::pair<std::string, int>> backup;  // stamp and number
    } cases[] = {
        {"music_data_backup_20240102_030405.json", {{"20240102_030405", 1}}},
        {"music_data_backup_20240102_030405_2.json", {{"20240102_030405", 2}}},
        {"music_data_backup_20240102_030405_10.json", {{"20240102_030405", 10}}},
        {"music_data_backup_20240102_030405_1.json", std::nullopt},   // the first has no number
        {"music_data_backup_20240102_030405_0.json", std::nullopt},
        {"music_data_backup_20240102_030405_02.json", std::nullopt},
        {"music_data_backup_20240102_030405_.json", std::nullopt},
        {"music_data_backup_20240102_030405_x.json", std::nullopt},
        {"music_data_backup_20240102_030405_99999999999.json", std::nullopt},
        {"music_data_backup_20240102_0304051.json", std::nullopt},
        {"music_data_backup_20240102-030405.json", std::nullopt},
        {"music_data_backup_2024012_030405.json", std::nullopt},
        {"music_data_backup_20240102_030405.json.bak", std::nullopt},
        {"music_data_backup_20240102_030405", std::nullopt},
        {"other_backup_20240102_030405.json", std::nullopt},
        {"music_data.json", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto backup = document::backup_of_name("folder", c.name);
        ASSERT_EQ(backup.has_value(), c.backup.has_value());
        if (!backup) continue;
        EXPECT_EQ(backup->stamp, c.backup->first);
        EXPECT_EQ(backup->number, c.backup->second);
        EXPECT_EQ(backup->path, fs::path("folder") / c.name);
        EXPECT_EQ(document::backup_name(backup->stamp, backup->number), c.name);
    }
    EXPECT_EQ(document::backup_of_name("f", "music_data_backup_20240102_030405_2.json")->shown_time(),
              "2024-01-02 03:04:05");
}

class NewestBackupTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = make_temp_folder("backup_names_test");
        data_folder_ = root_ / "data";
        program_folder_ = root_ / "program";
        fs::create_directories(data_folder_);
        fs::create_directories(program_folder_);
    }
    void TearDown() override { fs::remove_all(root_); }

    static void touch(const fs::path& path) { std::ofstream(path) << "{}"; }

    // The backups found for the data file, as folder/name.
    std::vector<std::string> found() const {
        std::vector<std::string> names;
        for (const auto& b : document::backups_newest_first(data_folder_ / "music_data.json", program_folder_)) {
            names.push_back(b.path.parent_path().filename().string() + "/" + b.path.filename().string());
        }
        return names;
    }

    fs::path root_, data_folder_, program_folder_;
};

// Newest by the name's time stamp, then its number; from both folders; of two with one
// name, the one beside the data file first.
TEST_F(NewestBackupTest, NewestByTimeStampThenNumberFromBothFolders) {
    for (const char* name : {"music_data_backup_20240101_000000.json", "music_data_backup_20240101_000000_2.json",
                             "music_data_backup_20240101_000000_10.json", "music_data_backup_20231231_235959_9.json",
                             "music_data_backup_20240301_120000.json"}) {
        touch(data_folder_ / name);
    }
    touch(data_folder_ / "music_data.json");
    touch(data_folder_ / "notes.json");
    fs::create_directory(data_folder_ / "music_data_backup_20991231_000000.json");  // not a file
    for (const char* name : {"music_data_backup_20240101_000000_3.json", "music_data_backup_20240301_120000.json"}) {
        touch(program_folder_ / name);
    }
    EXPECT_EQ(found(), (std::vector<std::string>{
                           "data/music_data_backup_20240301_120000.json",
                           "program/music_data_backup_20240301_120000.json",
                           "data/music_data_backup_20240101_000000_10.json",
                           "program/music_data_backup_20240101_000000_3.json",
                           "data/music_data_backup_20240101_000000_2.json",
                           "data/music_data_backup_20240101_000000.json",
                           "data/music_data_backup_20231231_235959_9.json",
                       }));
}

TEST_F(NewestBackupTest, OneFolderIsListedOnceAndAMissingOneGivesNone) {
    touch(data_folder_ / "music_data_backup_20240101_000000.json");
    EXPECT_EQ(document::backups_newest_first(data_folder_ / "music_data.json", data_folder_ / "." ).size(), 1u);
    fs::remove_all(program_folder_);
    EXPECT_EQ(found(), std::vector<std::string>{"data/music_data_backup_20240101_000000.json"});
    fs::remove_all(data_folder_);
    EXPECT_TRUE(found().empty());
}

}  // namespace
