// Save never overwrites unasked what another program wrote into the data file after the
// editor read or wrote it.
#include <chrono>
#include <functional>
#include <thread>

#include "document_fixture.h"
#include "platform/utf8_path.h"

using namespace document_test;

namespace {

// THREE_SONGS with another first title of the same length in bytes.
const std::string THREE_SONGS_BY_ANOTHER = data_file_text(
    {full_song(1000, "壱曲目", {{"extra", json::Array{1, 2}}}), full_song(1001, "二曲目"), full_song(1002, "三曲目")});

// Each test changes the file behind the editor's back and then counts the questions the next save
// asks. The tests reset the dialogs themselves when they run several cases in one body.
class ChangedOnDiskTest : public DocumentTest {
protected:
    // Another program's writes, after the editor's last read or write.
    void write_keeping_time(const std::string& content) {
        // The time is taken before the write and put back after it. With content of the same
        // length, neither size nor time then gives the change away, so a save that compared just
        // those two would miss it.
        const auto time = std::filesystem::last_write_time(data);
        write_file("music_data.json", content);
        std::filesystem::last_write_time(data, time);
    }
    std::string question() const {
        return platform::display_path(data) +
               " は読み込んだ後に別のプログラムで変更されています。上書きしますか？（上書きの前に今のファイルのバックアップを作ります）";
    }
    // The question about unsaved changes is a "choice" dialog too, so a test that counts here must
    // not provoke that one.
    std::size_t overwrite_questions() const { return dialogs.of_kind("choice").size(); }
};

}  // namespace

TEST_F(ChangedOnDiskTest, AChangeIsAskedAboutAndNoWritesNothing) {
    // The "same size and time" case depends on this: 壱 and 一 take three bytes each in UTF-8, so
    // swapping them keeps the length.
    ASSERT_EQ(THREE_SONGS_BY_ANOTHER.size(), THREE_SONGS.size());
    const struct {
        const char* name;
        std::function<void()> change;
        bool asks;
    } cases[] = {
        {"unchanged", [] {}, false},
        {"same size and time", [this] { write_keeping_time(THREE_SONGS_BY_ANOTHER); }, true},
        {"other size and time", [this] { write_file("music_data.json", THREE_SONGS + "\n"); }, true},
        {"the same bytes again", [this] { write_file("music_data.json", THREE_SONGS); }, false},
        {"deleted", [this] { std::filesystem::remove(data); }, false},
    };
    for (const auto& c : cases) {
        // A case that asks runs once for each answer and the others run once, which makes 2 × 2 +
        // 3 = 7 rounds. Rewriting the same bytes does not ask: the content counts, not the act of
        // writing.
        for (const bool yes : c.asks ? std::vector<bool>{true, false} : std::vector<bool>{true}) {
            SCOPED_TRACE(std::string(c.name) + (yes ? ", yes" : ", no"));
            destroy();
            std::filesystem::remove_all(dir);
            std::filesystem::create_directories(dir);
            // Fresh dialogs drop the calls counted in the round before, and an answer queued there
            // for a question that did not come.
            dialogs = FakeDialogs();
            open_three_songs();
            driver->type("title", "!");
            // The change comes after the file was loaded and edited, and before the save that has
            // to notice it.
            c.change();
            // In the "deleted" case there is no file left to back up, so the save writes a new one
            // and leaves no backup.
            const bool existed = std::filesystem::exists(data);
            const std::string before = existed ? read_file(data) : "";
            dialogs.choice_answers.push_back(yes ? ChangedFileAnswer::overwrite : ChangedFileAnswer::cancel);
            driver->save();

            ASSERT_EQ(overwrite_questions(), c.asks ? 1u : 0u);
            if (c.asks) {
                EXPECT_EQ(dialogs.of_kind("choice")[0].title, "確認");
                EXPECT_EQ(dialogs.of_kind("choice")[0].text, question());
            }
            if (!c.asks || yes) {
                EXPECT_NE(read_file(data).find("\"title\": \"一曲目!\""), std::string::npos);
                EXPECT_EQ(view().status(), "保存しました");
                const auto backups = backups_in(dir);
                ASSERT_EQ(backups.size(), existed ? 1u : 0u);
                if (existed) {
                    EXPECT_EQ(read_file(backups[0]), before);  // the other program's version
                }
            } else {
                EXPECT_EQ(read_file(data), before);
                EXPECT_TRUE(backups_in(dir).empty());
                EXPECT_EQ(view().status(),
                          "保存しませんでした。" + platform::display_path(data) + " は別のプログラムで変更されています");
                // A refused save keeps the edit unsaved, so the song's mark has to stay.
                EXPECT_EQ(view().document().marks(), std::set<document::SongId>{1000});
                EXPECT_EQ(count_messages("[INFO] saved: "), 0u);
            }
        }
    }
}

// The editor's own save is what a later save compares with; a change after it is asked
// about, also when the file was read ahead at start-up.
TEST_F(ChangedOnDiskTest, TheLastReadOrWriteIsWhatCounts) {
    const struct {
        const char* name;
        std::function<void()> load;
    } cases[] = {
        {"after a save", [this] {
             open_three_songs();
             driver->type("title", "!");
             driver->save();
         }},
        {"read at start-up", [this] {
             data = write_file("music_data.json", THREE_SONGS);
             // The settings name the data file as the last one used and must be in place before
             // start(), which then loads it without an open dialog.
             write_file("config.json", last_json_settings(data));
             start();
             settle();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        destroy();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        dialogs = FakeDialogs();
        c.load();
        // Neither way of loading may ask, not even the one that already saves once.
        ASSERT_EQ(overwrite_questions(), 0u);
        driver->type("title", "?");
        driver->save();
        EXPECT_EQ(overwrite_questions(), 0u);  // nobody else wrote

        // The editor's own saved text is the starting point, so the edit differs from it in one
        // character alone. 弐 and 二 are both three bytes long, so the size stays the same as well.
        std::string changed = read_file(data);
        changed.replace(changed.find("二曲目"), std::string("二曲目").size(), "弐曲目");
        write_keeping_time(changed);
        // Nothing was typed since the last save, yet the changed file is still asked about.
        driver->save();
        EXPECT_EQ(overwrite_questions(), 1u);
    }
}

// A file chosen in the save dialog was asked about there: it is overwritten at once.
TEST_F(ChangedOnDiskTest, SaveAsOverAnExistingFileDoesNotAskAgain) {
    start();
    // The new song gives a document without a path, so the save has to ask where to write.
    driver->click_button("新規楽曲追加");
    const auto target = write_file("other.json", THREE_SONGS);
    dialogs.save_answers.push_back(target.string());
    driver->save();
    EXPECT_EQ(overwrite_questions(), 0u);
    EXPECT_EQ(view().status(), "保存しました");
    // Skipping the question does not skip the backup: the overwritten file is kept under the name
    // of the chosen target.
    EXPECT_EQ(backups_in(dir, "other").size(), 1u);
}
