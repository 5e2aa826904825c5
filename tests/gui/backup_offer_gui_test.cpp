// A data file that does not load, at start-up or through Open, offers its newest backup
// that reads; the file itself is changed only by the save that follows, after a backup.
#include <algorithm>

#include "document_fixture.h"
#include "platform/utf8_path.h"

using namespace document_test;

namespace {

const std::string UNFINISHED = "{\n    \"data_ver\": 32,\n    \"data\": [\n        {\n            \"song_id\": 10";
const std::string BACKUP_SONGS = data_file_text({full_song(2000, "控え一"), full_song(2001, "控え二")});
const std::string UNFINISHED_ERROR = "5 行 26 列目（先頭から 71 文字の位置）に '}' か ',' がありません";

class BackupOfferTest : public DocumentTest {
protected:
    // A broken data file in "data", a whole backup beside it and a newer one of an
    // unfinished file, which is passed over.
    void make_broken_file_with_backups() {
        data = write_file("data/music_data.json", UNFINISHED);
        backup = write_file("data/music_data_backup_20240510_093000.json", BACKUP_SONGS);
        write_file("data/music_data_backup_20240510_093000_2.json", UNFINISHED);
    }
    std::string question() const {
        return "JSONの読み込みに失敗しました。\n" + UNFINISHED_ERROR + "\n\n最新のバックアップ " +
               platform::display_path(backup) + "（2024-05-10 09:30:00 の保存の直前の内容）を開きますか？";
    }
    std::filesystem::path backup;
};

}  // namespace

TEST_F(BackupOfferTest, YesOpensTheBackupAsTheFileNoLeavesEverythingAsBefore) {
    for (const bool at_startup : {true, false}) {
        for (const bool yes : {true, false}) {
            SCOPED_TRACE(std::string(at_startup ? "start-up" : "Open") + (yes ? ", yes" : ", no"));
            destroy();
            std::filesystem::remove_all(dir);
            std::filesystem::create_directories(dir);
            dialogs = FakeDialogs();
            if (at_startup) {
                make_broken_file_with_backups();
                write_file("config.json", last_json_settings(data));
                dialogs.yes_no_answers.push_back(yes);
                start();
            } else {
                open_three_songs();
                make_broken_file_with_backups();
                dialogs.calls.clear();
                dialogs.yes_no_answers.push_back(yes);
                choose_to_open(data);
            }
            settle();
            const auto asked = dialogs.of_kind("yesno");
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].title, "エラー");
            EXPECT_EQ(asked[0].text, question());
            EXPECT_TRUE(dialogs.of_kind("error").empty());
            EXPECT_EQ(count_messages("[ERROR] open failed: " + UNFINISHED_ERROR), at_startup ? 0u : 1u);
            EXPECT_EQ(read_file(data), UNFINISHED);
            if (yes) {
                EXPECT_EQ(view().document_path(), data);
                EXPECT_EQ(rows(), (std::vector<std::string>{"2000  控え一", "2001  控え二"}));
                EXPECT_EQ(view().status(),
                          "バックアップを開きました。保存すると " + platform::display_path(data) + " に書き戻します");
                EXPECT_EQ(read_file(dir / "config.json"), last_json_settings(data));
                // Not saved yet: closing asks.
                dialogs.choice_answers.push_back(UnsavedAnswer::cancel);
                driver->close_window();
                EXPECT_EQ(questions(), 1u);
            } else if (at_startup) {
                EXPECT_FALSE(view().document_path());
                EXPECT_TRUE(rows().empty());
            } else {
                EXPECT_EQ(view().document_path(), dir / "music_data.json");
                EXPECT_EQ(rows().size(), 3u);
                EXPECT_EQ(read_file(dir / "config.json"), last_json_settings(dir / "music_data.json"));
            }
        }
    }
}

// The save after a yes writes over the broken file without asking, as the user saw it
// fail, after backing it up like any other; a change another program makes after the
// backup was opened is asked about.
TEST_F(BackupOfferTest, TheSaveAfterwardsBacksUpTheBrokenFileAndAsksOnlyAboutLaterChanges) {
    for (const bool changed_later : {false, true}) {
        SCOPED_TRACE(changed_later ? "changed after the backup was opened" : "unchanged");
        destroy();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        dialogs = FakeDialogs();
        make_broken_file_with_backups();
        write_file("config.json", last_json_settings(data));
        dialogs.yes_no_answers = {true};                                  // open the backup
        dialogs.choice_answers = {ChangedFileAnswer::overwrite};  // overwrite when asked
        start();
        settle();
        if (changed_later) write_file("data/music_data.json", UNFINISHED + " ");
        const std::string before = read_file(data);
        driver->save();
        EXPECT_EQ(dialogs.of_kind("yesno").size(), 1u);
        EXPECT_EQ(dialogs.of_kind("choice").size(), changed_later ? 1u : 0u);
        EXPECT_EQ(view().status(), "保存しました");
        EXPECT_NE(read_file(data).find("\"title\": \"控え一\""), std::string::npos);
        const auto backups = backups_in(data.parent_path());
        ASSERT_EQ(backups.size(), 3u);
        const auto made = std::find_if(backups.begin(), backups.end(), [&](const std::filesystem::path& b) {
            return !b.filename().string().starts_with("music_data_backup_20240510_093000");
        });
        ASSERT_NE(made, backups.end());
        EXPECT_EQ(read_file(*made), before);
        EXPECT_EQ(read_file(backup), BACKUP_SONGS);
    }
}

TEST_F(BackupOfferTest, WithoutABackupThatReadsTheErrorIsShownAsBefore) {
    data = write_file("data/music_data.json", UNFINISHED);
    write_file("data/music_data_backup_20240510_093000.json", UNFINISHED);
    write_file("config.json", last_json_settings(data));
    start();
    EXPECT_TRUE(dialogs.of_kind("yesno").empty());
    const auto errors = dialogs.of_kind("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "JSONの読み込みに失敗しました。\n" + UNFINISHED_ERROR);
}

// A file that cannot be read is not a broken one: what it holds is unknown, so no backup
// is offered in its place (a save would then replace it unseen), only its error.
TEST_F(BackupOfferTest, AFileThatCannotBeReadIsOfferedNoBackup) {
    data = dir / "data" / "music_data.json";
    std::filesystem::create_directories(data);  // a folder where the file should be: no read
    write_file("data/music_data_backup_20240510_093000.json", BACKUP_SONGS);
    start();
    dialogs.open_answers.push_back(platform::utf8_from_path(data));
    driver->choose_menu("ファイル", "開く...");
    EXPECT_TRUE(dialogs.of_kind("yesno").empty());
    const auto errors = dialogs.of_kind("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(starts_with(errors[0].text, "JSONの読み込みに失敗しました。\n")) << errors[0].text;
    EXPECT_FALSE(view().document_path());
}
