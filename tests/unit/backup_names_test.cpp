// The backups' names, and which backups are a data file's and which is the newest.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "document/backup_names.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(BackupNames, OnlyTheNamesOfThisFilesBackupsAreRead) {
    const document::BackupNames names = document::BackupNames::beside(fs::path("folder") / "music_data.json");
    const struct {
        const char* name;
        std::optional<std::pair<std::string, int>> backup;  // stamp and number
    } cases[] = {
        {"music_data_backup_20240102_030405.json", {{"20240102_030405", 1}}},
        {"music_data_backup_20240102_030405_2.json", {{"20240102_030405", 2}}},
        {"music_data_backup_20240102_030405_10.json", {{"20240102_030405", 10}}},
        {"music_data_backup_20240229_235959.json", {{"20240229_235959", 1}}},  // a leap day
        {"music_data_backup_20240102_030405_1.json", std::nullopt},  // the first has no number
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
        // No real date and time.
        {"music_data_backup_20269999_999999.json", std::nullopt},
        {"music_data_backup_20230229_000000.json", std::nullopt},
        {"music_data_backup_20240431_000000.json", std::nullopt},
        {"music_data_backup_20240001_000000.json", std::nullopt},
        {"music_data_backup_20241301_000000.json", std::nullopt},
        {"music_data_backup_20240100_000000.json", std::nullopt},
        {"music_data_backup_20240101_240000.json", std::nullopt},
        {"music_data_backup_20240101_006000.json", std::nullopt},
        {"music_data_backup_20240101_000060.json", std::nullopt},
        // Another data file's backups, beside it or in the program's folder.
        {"event_songs_backup_20240102_030405.json", std::nullopt},
        {"old_music_data_backup_20240102_030405.json", std::nullopt},
        {"music_data_1a2b3c4d_backup_20240102_030405.json", std::nullopt},
        {"other_backup_20240102_030405.json", std::nullopt},
        {"music_data.json", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto backup = names.of_name("folder", c.name);
        ASSERT_EQ(backup.has_value(), c.backup.has_value());
        if (!backup) continue;
        EXPECT_EQ(backup->stamp, c.backup->first);
        EXPECT_EQ(backup->number, c.backup->second);
        EXPECT_EQ(backup->path, fs::path("folder") / c.name);
        EXPECT_EQ(names.name(backup->stamp, backup->number), c.name);
    }
    EXPECT_EQ(names.of_name("f", "music_data_backup_20240102_030405_2.json")->shown_time(), "2024-01-02 03:04:05");
}

// Beside the data file the name is its stem's; in the program's folder, which every data
// file shares, it also tells the data file's folder.
TEST(BackupNames, NamesTellTheDataFileApart) {
    const fs::path data = fs::path("games") / "one" / "music_data.json";
    EXPECT_EQ(document::BackupNames::beside(data).name("20240102_030405", 2), "music_data_backup_20240102_030405_2.json");
    EXPECT_EQ(document::BackupNames::beside(fs::path("games") / "one" / "event_songs.json").name("20240102_030405", 1),
              "event_songs_backup_20240102_030405.json");

    const std::string in_program_folder = document::BackupNames::in_program_folder(data).name("20240102_030405", 1);
    EXPECT_TRUE(in_program_folder.starts_with("music_data_")) << in_program_folder;
    EXPECT_TRUE(in_program_folder.ends_with("_backup_20240102_030405.json")) << in_program_folder;
    EXPECT_EQ(in_program_folder.size(), std::string("music_data_12345678_backup_20240102_030405.json").size());
    EXPECT_EQ(document::BackupNames::in_program_folder(fs::path("games") / "one" / "." / "music_data.json")
                  .name("20240102_030405", 1),
              in_program_folder);
    EXPECT_NE(document::BackupNames::in_program_folder(fs::path("games") / "two" / "music_data.json")
                  .name("20240102_030405", 1),
              in_program_folder);
    EXPECT_FALSE(document::BackupNames::beside(data).of_name("program", in_program_folder));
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
    // A symbolic link, where the system makes them (not under wine).
    static bool link(const fs::path& target, const fs::path& link) {
        std::error_code ec;
        fs::create_symlink(target, link, ec);
        return !ec;
    }

    fs::path data_file() const { return data_folder_ / "music_data.json"; }

    // A backup of the data file in the program's folder, made in `stamp`.
    fs::path in_program_folder(const std::string& stamp, int number = 1) const {
        return program_folder_ / document::BackupNames::in_program_folder(data_file()).name(stamp, number);
    }

    // The backups found for `data_file`, as "data/{name}" or "program/{stamp}[_{number}]".
    std::vector<std::string> found(const fs::path& data_file, const std::string& now = "20250101_000000") const {
        std::vector<std::string> names;
        for (const auto& b : document::backups_newest_first(data_file, program_folder_, now)) {
            const bool beside = b.path.parent_path() == data_folder_;
            names.push_back(beside ? "data/" + b.path.filename().string()
                                   : "program/" + b.stamp + (b.number > 1 ? "_" + std::to_string(b.number) : ""));
        }
        return names;
    }

    fs::path root_, data_folder_, program_folder_;
};

// Newest by the name's time stamp, then its number; from both folders; of two with one
// stamp and number, the one beside the data file first; only this data file's, only
// regular files, and a stamp after the present time after all others.
TEST_F(NewestBackupTest, NewestOfThisFilesBackupsFromBothFolders) {
    for (const char* name : {"music_data_backup_20240101_000000.json", "music_data_backup_20240101_000000_2.json",
                             "music_data_backup_20240101_000000_10.json", "music_data_backup_20231231_235959_9.json",
                             "music_data_backup_20240301_120000.json", "music_data_backup_20990101_000000.json",
                             "music_data_backup_20250101_000001.json"}) {
        touch(data_folder_ / name);
    }
    touch(data_file());
    touch(data_folder_ / "notes.json");
    touch(data_folder_ / "event_songs_backup_20241231_000000.json");  // another data file's
    fs::create_directory(data_folder_ / "music_data_backup_20241231_000000.json");  // not a file
    link("notes.json", data_folder_ / "music_data_backup_20241231_000001.json");  // not a regular file
    touch(in_program_folder("20240101_000000", 3));
    touch(in_program_folder("20240301_120000"));
    touch(program_folder_ / "music_data_backup_20241231_000000.json");  // a name of the data file's folder
    touch(program_folder_ / document::BackupNames::in_program_folder(root_ / "other" / "music_data.json")
                                .name("20241231_000000", 1));  // another folder's data file
    EXPECT_EQ(found(data_file()), (std::vector<std::string>{
                                      "data/music_data_backup_20240301_120000.json",
                                      "program/20240301_120000",
                                      "data/music_data_backup_20240101_000000_10.json",
                                      "program/20240101_000000_3",
                                      "data/music_data_backup_20240101_000000_2.json",
                                      "data/music_data_backup_20240101_000000.json",
                                      "data/music_data_backup_20231231_235959_9.json",
                                      "data/music_data_backup_20990101_000000.json",
                                      "data/music_data_backup_20250101_000001.json",
                                  }));

    // Another data file in the same folder sees only its own.
    EXPECT_EQ(found(data_folder_ / "event_songs.json"),
              std::vector<std::string>{"data/event_songs_backup_20241231_000000.json"});
}

// A data file that is a symbolic link has its backups beside the file it names, named
// after that file.
TEST_F(NewestBackupTest, BackupsOfALinkAreThoseOfTheFileItNames) {
    const fs::path real_folder = root_ / "real";
    fs::create_directory(real_folder);
    touch(real_folder / "songs.json");
    if (!link(real_folder / "songs.json", data_file())) GTEST_SKIP() << "this system makes no symbolic links";
    touch(real_folder / "songs_backup_20240101_000000.json");
    touch(data_folder_ / "music_data_backup_20240102_000000.json");
    const auto backups = document::backups_newest_first(data_file(), program_folder_, "20250101_000000");
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(backups[0].path, real_folder / "songs_backup_20240101_000000.json");
}

TEST_F(NewestBackupTest, OneFolderIsListedOnceAndAMissingOneGivesNone) {
    touch(data_folder_ / "music_data_backup_20240101_000000.json");
    EXPECT_EQ(document::backups_newest_first(data_file(), data_folder_ / ".").size(), 1u);
    fs::remove_all(program_folder_);
    EXPECT_EQ(found(data_file()), std::vector<std::string>{"data/music_data_backup_20240101_000000.json"});
    fs::remove_all(data_folder_);
    EXPECT_TRUE(found(data_file()).empty());
}

}  // namespace
