// Open and Save through the main window.
#include <algorithm>
#include <functional>
#include <iostream>
#include <sstream>
#include <utility>

#include "document_fixture.h"

using namespace document_test;

TEST_F(DocumentTest, OpenAsksWithItsFiltersAndLoadsTheFile) {
    open_three_songs();
    const auto opens = dialogs.of_kind("open");
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].title, "music_data.json を選択");
    ASSERT_EQ(opens[0].types.size(), 2u);
    EXPECT_EQ(opens[0].types[0].name, "JSON");
    EXPECT_EQ(opens[0].types[0].patterns, std::vector<std::string>{"*.json"});
    EXPECT_EQ(opens[0].types[1].name, "すべて");
    EXPECT_EQ(opens[0].types[1].patterns, std::vector<std::string>{"*.*"});

    EXPECT_EQ(rows().size(), 3u);
    EXPECT_EQ(view().status(), "読み込み完了");
    EXPECT_EQ(count_messages("[STATUS] 読み込み完了"), 1u);
    EXPECT_EQ(view().next_id_text(), "次の空き song_id: 1003");
    // A successful load also records the file in config.json as the last one used.
    EXPECT_EQ(read_file(dir / "config.json"), last_json_settings(data));
}

TEST_F(DocumentTest, CancelledOpenChangesNothing) {
    open_three_songs();
    driver->click_row(1);
    driver->type("title", "!");
    driver->choose_menu("ファイル", "開く...");  // "no" to saving first, then cancelled
    EXPECT_EQ(view().document_path(), data);
    // Cancelling after the question about saving must leave the edit of the second song in place
    // and still marked.
    EXPECT_EQ(view().document().marks(), std::set<document::SongId>{1001});
    EXPECT_EQ(rows().size(), 3u);
}

// Whatever makes a file fail to load, its parse or the check of its songs, the document
// shown before stays: its rows, its unsaved edit and its current song.
TEST_F(DocumentTest, InvalidFilesLeaveThePreviousDocumentUntouched) {
    // One message covers three shapes of wrong document: an array at the top level, "data" that is
    // not an array, and no "data_ver".
    const std::string bad_document = "JSONフォーマットが不正です（{data_ver, data: []} 必須）";
    const struct {
        const char* name;
        std::string content;
        // The start of the message after its first line. Byte offsets count from zero: 26 bytes
        // precede the 0xFF, so it is at offset 26. The broken JSON has 25 characters, so the
        // missing value is reported at column 26, with 25 characters before it. Songs are counted
        // from one.
        std::string error_start;
    } cases[] = {
        {"not UTF-8", "{\"data_ver\": 1, \"data\": [\"\xff\"]}",
         "先頭から 26 バイトの位置に UTF-8 として不正なバイト 0xFF があります"},
        {"byte-order mark", "\xEF\xBB\xBF{\"data_ver\": 1, \"data\": []}", json::BYTE_ORDER_MARK_MESSAGE},
        {"broken JSON", "{\"data_ver\": 1, \"data\": [", "1 行 26 列目（先頭から 25 文字の位置）に JSON の値がありません"},
        {"top-level array", "[]", bad_document},
        {"data as object", "{\"data_ver\": 1, \"data\": {}}", bad_document},
        {"missing data_ver", "{\"data\": []}", bad_document},
        {"a song id that does not convert", data_file_text({full_song(1, "a"), R"({"song_id": "abc", "title": "月影"})"}),
         "2 曲目（song_id「abc」、タイトル「月影」）：song_id を整数に変換できません: 'abc'"},
        {"a song that is not an object", data_file_text({full_song(1, "a"), "5"}),
         "2 曲目：オブジェクトではありません（値: 5）"},
    };
    // The document is opened once for the whole list, so damage done by any one failed load would
    // also show in the cases after it.
    open_three_songs();
    driver->click_row(1);
    driver->type("title", "!");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.calls.clear();
        choose_to_open(write_file("bad.json", c.content));  // "no" to saving first
        const auto errors = dialogs.of_kind("error");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].title, "エラー");
        EXPECT_TRUE(starts_with(errors[0].text, "JSONの読み込みに失敗しました。\n" + c.error_start)) << errors[0].text;
        // The log line holds what follows the first line of the dialog's text, hence the cut just
        // after the first line break.
        EXPECT_EQ(log_messages().back(), "[ERROR] open failed: " + errors[0].text.substr(errors[0].text.find('\n') + 1));
        // Opening a file leaves work for later, such as selecting a row. It is run here so that a
        // failed load cannot move the current song afterwards.
        settle();
        EXPECT_EQ(view().document_path(), data);
        EXPECT_EQ(view().document().entries().size(), 3u);
        EXPECT_EQ(view().document().marks(), std::set<document::SongId>{1001});
        EXPECT_EQ(view().current_entry(), 1u);
        EXPECT_EQ(view().field("title"), "二曲目!");
        EXPECT_EQ(rows(), (std::vector<std::string>{"1000  一曲目", "1001  二曲目! ●", "1002  三曲目"}));
        // A file that failed to load must not be remembered as the last one used.
        EXPECT_EQ(read_file(dir / "config.json"), last_json_settings(data));
    }
}

TEST_F(DocumentTest, OpenReplacesTheDocumentWithoutCarryingEditsOver) {
    open_three_songs();
    driver->type("title", "X");
    ASSERT_EQ(view().document().marks(), std::set<document::SongId>{1000});
    const auto other = write_file("other.json", data_file_text({R"({"song_id": 7, "title": "別"})"}));
    // Without this answer the open would not be certain to go on past the question about the edit
    // of song 1000.
    dialogs.choice_answers.push_back(UnsavedAnswer::drop);
    choose_to_open(other);
    EXPECT_EQ(questions(), 1u);
    EXPECT_TRUE(view().document().marks().empty());
    // Right after the load no song is current; the first row becomes current when the pending work
    // runs in settle(). Code that needs a current song has to wait for that.
    EXPECT_FALSE(view().current_entry());
    settle();
    EXPECT_EQ(view().current_entry(), 0u);
    EXPECT_EQ(view().field("title"), "別");
    EXPECT_EQ(stored(0, "title"), "別");
    EXPECT_TRUE(dialogs.of_kind("yesno").empty());
}

TEST_F(DocumentTest, EmptyDocumentLeavesTheFormButCommitsNothing) {
    open_three_songs();
    // "data_ver" may be null but not missing: the same document without the key is refused in the
    // test of invalid files.
    open_data_file(write_file("empty.json", "{\"data_ver\": null, \"data\": []}"));
    EXPECT_TRUE(rows().empty());
    // With no songs to count on from, the next free id is 1000.
    EXPECT_EQ(view().next_id_text(), "次の空き song_id: 1000");
    // The form still shows the old song's title, but no entry stands behind it, so the typing
    // below has nothing to commit to and must not log a commit.
    EXPECT_EQ(view().field("title"), "一曲目");
    driver->type("title", "X");
    EXPECT_TRUE(view().document().entries().empty());
    EXPECT_EQ(count_messages("[AUTO]"), 0u);
}

TEST_F(DocumentTest, SaveWithoutAPathAsksAndWritesWithoutABackup) {
    start();
    driver->save();  // cancelled
    EXPECT_FALSE(view().document_path());
    const auto saves = dialogs.of_kind("save");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].title, "保存先を選択");
    // For a save dialog the recorded text is the default extension.
    EXPECT_EQ(saves[0].text, ".json");
    ASSERT_EQ(saves[0].types.size(), 1u);
    EXPECT_EQ(saves[0].types[0].name, "JSON");

    const auto target = dir / "new" / "songs.json";
    // Save does not create missing folders, so the test makes this one first.
    std::filesystem::create_directories(target.parent_path());
    dialogs.save_answers.push_back(target.string());
    driver->save();
    // A document that was not loaded from a file is written with data_ver 32 and an empty list, in
    // the platform's line endings.
    EXPECT_EQ(read_file(target), platform::to_platform_line_endings("{\n    \"data_ver\": 32,\n    \"data\": []\n}"));
    EXPECT_TRUE(backups_in(target.parent_path(), "songs").empty());
    EXPECT_EQ(view().status(), "保存しました");
    const auto messages = log_messages();
    EXPECT_EQ(messages.back(), "[STATUS] 保存しました");
    EXPECT_EQ(messages[messages.size() - 2], "[INFO] saved: " + target.string());
    EXPECT_EQ(read_file(dir / "config.json"), last_json_settings(target));
}

TEST_F(DocumentTest, SaveBacksUpWritesTheFixedLayoutAndClearsTheMarks) {
    open_three_songs();
    driver->type("title", "!");
    ASSERT_FALSE(view().document().marks().empty());
    const std::string before = read_file(data);
    // The [DEBUG] line goes to standard output, so it is captured just around the save.
    testing::internal::CaptureStdout();
    driver->click_button("JSONを保存");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[DEBUG] saving 3 entries\n"), std::string::npos);

    const auto backups = backups_in(dir);
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(read_file(backups[0]), before);
    const std::string written = read_file(data);
    EXPECT_TRUE(starts_with(written, platform::to_platform_line_endings(
                                         "{\n    \"data_ver\": 32,\n    \"data\": [\n        {\n            \"song_id\": 1000,\n"
                                         "            \"title\": \"一曲目!\",\n")));
    // A key the editor does not know is kept and written after the known ones: "extra" follows
    // "unk_unused", the last of them.
    EXPECT_NE(written.find(platform::to_platform_line_endings(
                  "            \"unk_unused\": 0,\n            \"extra\": [\n                1,\n")),
              std::string::npos);
    // The mark goes from the document and, with it, the ● from the row.
    EXPECT_TRUE(view().document().marks().empty());
    EXPECT_EQ(rows()[0], "1000  一曲目!");
    EXPECT_EQ(view().status(), "保存しました");
    const auto messages = log_messages();
    EXPECT_EQ(messages.back(), "[STATUS] 保存しました");
    EXPECT_EQ(messages[messages.size() - 2], "[INFO] saved: " + data.string());
    // Read from the end, the log gives the order of the work: the backup is made first, then the
    // file is written, then the status line reports it.
    EXPECT_TRUE(starts_with(messages[messages.size() - 3], "[INFO] backup created: " + (dir / "music_data_backup_").string()));
    settle();
    EXPECT_EQ(selected_row(), "0");
}

// While Save works, the status line says so and the window is busy (a busy cursor, the
// pointer's input held): both are there before the work starts, and gone afterwards,
// also when the save fails.
TEST_F(DocumentTest, SaveShowsItIsWorkingUntilItIsDone) {
    // Sees what the window shows when the save writes its line to standard output, after
    // its backup and before the document is written.
    struct SavingWatch : std::stringbuf {
        std::function<void()> at_saving;
        int sync() override {
            // sync() runs when std::cout is flushed, and str() holds what was written so far.
            // std::exchange empties at_saving before the old function is called, so later flushes
            // do not overwrite what the first one saw.
            if (at_saving && str().find("[DEBUG] saving") != std::string::npos) std::exchange(at_saving, nullptr)();
            return 0;
        }
    };
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failing" : "succeeding");
        destroy();
        open_three_songs();
        if (fails) {  // the second song lacks the known keys: the write fails
            // This song has no title or any other known key but its id, and it is not the current
            // one, so the form does not fill the gaps. The write fails after the backup was made,
            // which is the moment to be observed.
            open_data_file(write_file("short.json", data_file_text({full_song(1, "a"), R"({"song_id": 2})"})));
        }
        driver->type("title", "!");
        // A failed save has to put this text back, so it is taken after the edit and right before
        // the save.
        const std::string status_before = view().status();
        std::string status_while;
        // Empty while the window is not busy. It also stays empty if the watched line does not
        // come, so the assertion below catches both.
        std::optional<std::string> cursor_while;
        SavingWatch watch;
        watch.at_saving = [&] {
            status_while = view().status();
            cursor_while = view().busy_cursor();
        };
        std::streambuf* const standard_output = std::cout.rdbuf(&watch);
        driver->save();
        // std::cout must get its own buffer back before `watch` goes out of scope at the end of
        // the round; otherwise it would point to a destroyed buffer.
        std::cout.rdbuf(standard_output);

        EXPECT_EQ(status_while, "保存中…");
        ASSERT_TRUE(cursor_while);
        EXPECT_FALSE(cursor_while->empty());  // the system's busy cursor
        EXPECT_FALSE(view().busy_cursor());
        EXPECT_EQ(dialogs.of_kind("error").size(), fails ? 1u : 0u);
        EXPECT_EQ(view().status(), fails ? status_before : "保存しました");
        const auto messages = log_messages();
        const auto saving = std::find(messages.begin(), messages.end(), "[STATUS] 保存中…");
        ASSERT_NE(saving, messages.end());
        // The status line is logged directly before the backup, which shows that the window
        // reports the work before any of it is done.
        EXPECT_TRUE(starts_with(*std::next(saving), "[INFO] backup created: "));
    }
}

// Saves in quick succession each leave their own backup: the file as it was before the
// first one is still there after the third.
TEST_F(DocumentTest, SavesInARowKeepEveryVersionInItsOwnBackup) {
    open_three_songs();
    // The file as loaded comes first, and each of the three saves adds the version it wrote, four
    // in all.
    std::vector<std::string> versions = {read_file(data)};
    for (const char* typed : {"!", "?", "#"}) {
        driver->type("title", typed);
        driver->save();
        versions.push_back(read_file(data));
    }
    std::vector<std::string> backed_up;
    for (const auto& backup : backups_in(dir)) backed_up.push_back(read_file(backup));
    // Both lists are sorted because the order in which the backups are listed need not be the
    // order in which they were made.
    std::sort(backed_up.begin(), backed_up.end());
    // This has to happen before the sort, while the newest version is still at the end. Three
    // versions remain, one for each save, and two backups sharing a name would leave fewer files
    // than that.
    versions.pop_back();  // the last version is the file itself
    std::sort(versions.begin(), versions.end());
    EXPECT_EQ(backed_up, versions);
}

TEST_F(DocumentTest, SaveWithAnInvalidFieldShowsWhyAndWritesNothingUntilCorrected) {
    open_three_songs();
    // One above the highest level allowed, 99.
    driver->replace("SPA_level", "100");
    driver->type("title", "!");  // blocked by the level
    driver->save();
    const auto errors = dialogs.of_kind("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "保存に失敗しました。\nSPA_level は 0〜99 で入力してください");
    EXPECT_EQ(log_messages().back(), "[ERROR] save failed: SPA_level は 0〜99 で入力してください");
    // The check of the fields comes before any writing, so there is neither a changed file nor a
    // backup.
    EXPECT_EQ(read_file(data), THREE_SONGS);
    EXPECT_TRUE(backups_in(dir).empty());
    // The blocked edit stays in the form, ready for the next try.
    EXPECT_EQ(view().field("title"), "一曲目!");

    driver->replace("SPA_level", "12");
    driver->save();
    EXPECT_EQ(dialogs.of_kind("error").size(), 1u);
    // Correcting the level releases the title edit too: one save writes both, and the error count
    // stays at the one from before.
    EXPECT_NE(read_file(data).find("\"title\": \"一曲目!\""), std::string::npos);
    EXPECT_NE(read_file(data).find("\"SPA_level\": 12,"), std::string::npos);
    EXPECT_EQ(view().status(), "保存しました");
}

// The second song was never current, so the form never filled in its missing keys.
TEST_F(DocumentTest, SaveOfAnEntryLackingAKnownKeyFailsBeforeTouchingTheFile) {
    start();
    data = write_file("music_data.json", data_file_text({full_song(1, "a"), R"({"song_id": 2})"}));
    open_data_file(data);
    // The new song becomes the unsaved change and gets id 3, one above the highest id in the file.
    driver->click_button("新規楽曲追加");
    const std::string before = read_file(data);
    driver->save();
    const auto errors = dialogs.of_kind("error");
    ASSERT_EQ(errors.size(), 1u);
    // The message is the missing key in quotes, here the first one the song lacks.
    EXPECT_EQ(errors[0].text, "保存に失敗しました。\n'title'");
    EXPECT_EQ(log_messages().back(), "[ERROR] save failed: 'title'");
    EXPECT_EQ(read_file(data), before);
    EXPECT_EQ(view().document().marks(), std::set<document::SongId>{3});
    // The status text from before the save is back: it still describes the document, whose new
    // song is not saved.
    EXPECT_EQ(view().status(), "新規曲を追加しました（未保存）");
}

TEST_F(DocumentTest, SaveAsPathThatFailsStaysTheDocumentPath) {
    start();
    // The parent folder does not exist, so the write fails although a path was chosen.
    const auto missing_folder = dir / "missing" / "out.json";
    dialogs.save_answers.push_back(missing_folder.string());
    driver->save();
    EXPECT_EQ(dialogs.of_kind("error").size(), 1u);
    EXPECT_EQ(view().document_path(), missing_folder);
    // The chosen path is remembered in the settings too, even though nothing could be written
    // there.
    EXPECT_EQ(read_file(dir / "config.json"), last_json_settings(missing_folder));
    std::filesystem::create_directories(missing_folder.parent_path());
    driver->save();
    // The count is still one: the second save used the path from the first dialog and did not ask
    // again.
    EXPECT_EQ(dialogs.of_kind("save").size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(missing_folder));
}

TEST_F(DocumentTest, CtrlSInANumericFieldSavesItsValue) {
    open_three_songs();
    // A numeric field does not commit while it is being edited, so the save has to commit it first
    // or it would write the old volume.
    driver->replace("volume", "77");
    driver->save();
    EXPECT_NE(read_file(data).find("\"volume\": 77,"), std::string::npos);
    EXPECT_EQ(view().status(), "保存しました");
}

TEST_F(DocumentTest, HostileTitlesSurviveLoadWidgetsAndSaveByteForByte) {
    start();
    // The first title has brackets, a dollar sign and an unclosed brace and quote, which script
    // code would treat as syntax. The second contains a NUL, so its length is given: 4 bytes for
    // 🎵, 3 for 曲, 1 for the NUL, 3 spaces and 3 letters make 14. Without it the string would end
    // at the NUL.
    data = write_file("music_data.json", data_file_text({full_song(1, "[exec touch pwned] $x {\""),
                                                        full_song(2, std::string("🎵 曲 \0 end", 14))}));
    open_data_file(data);
    EXPECT_EQ(rows()[0], "1  [exec touch pwned] $x {\"");
    EXPECT_EQ(view().field("title"), "[exec touch pwned] $x {\"");
    // Visiting both rows takes both titles through the form's widgets before they are saved, where
    // a change in either would reach the file.
    driver->click_row(1);
    EXPECT_EQ(view().field("title"), std::string("🎵 曲 \0 end", 14));
    driver->click_row(0);
    driver->save();
    const std::string written = read_file(data);
    EXPECT_NE(written.find(R"("title": "[exec touch pwned] $x {\"",)"), std::string::npos);
    EXPECT_NE(written.find(R"("title": "🎵 曲 \u0000 end",)"), std::string::npos);
    // Had the title been run as a command, the file would be in the working directory or in the
    // test's folder, so both are checked.
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
}

TEST_F(DocumentTest, ClosingWithUnsavedChangesAsksAndFollowsTheAnswer) {
    const struct {
        std::size_t answer;
        bool closes;
        bool saves;
    } cases[] = {{UnsavedAnswer::save, true, true}, {UnsavedAnswer::drop, true, false}, {UnsavedAnswer::cancel, false, false}};
    // The menu and the close button have to behave alike, so both go through the three answers,
    // six rounds in total.
    for (const bool by_menu : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE((by_menu ? "menu, answer " : "close button, answer ") + std::to_string(int(c.answer)));
            destroy();
            open_three_songs();
            // Forgets the open dialog used for loading, so that what is recorded from here on
            // belongs to closing.
            dialogs.calls.clear();
            driver->type("title", "!");
            dialogs.choice_answers.push_back(c.answer);
            if (by_menu) {
                driver->choose_menu("ファイル", "終了");
            } else {
                driver->close_window();
            }
            const auto asked = dialogs.of_kind("choice");
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].title, "確認");
            EXPECT_EQ(asked[0].text, "保存されていない変更があります。保存しますか？");
            EXPECT_EQ(window_open(), !c.closes);
            // The typed "!" is in the file exactly when the answer was to save.
            EXPECT_EQ(read_file(data).find("一曲目!") != std::string::npos, c.saves);
        }
    }
}

TEST_F(DocumentTest, ClosingStaysWhenTheSaveOfYesFails) {
    open_three_songs();
    // Letters in a numeric field make the save fail, and closing then would lose the edit the user
    // asked to keep.
    driver->replace("volume", "abc");
    dialogs.choice_answers.push_back(UnsavedAnswer::save);
    driver->close_window();
    EXPECT_EQ(questions(), 1u);
    EXPECT_EQ(dialogs.of_kind("error").size(), 1u);
    EXPECT_TRUE(window_open());

    destroy();
    // Without the settings the next start has no last file to load, so the document has no path.
    std::filesystem::remove(dir / "config.json");  // nothing is loaded at the next start
    start();
    dialogs.calls.clear();
    driver->click_button("新規楽曲追加");  // an unnamed document: Yes asks for a path, and the path is refused
    dialogs.choice_answers.push_back(UnsavedAnswer::save);
    driver->close_window();
    EXPECT_EQ(dialogs.of_kind("save").size(), 1u);
    EXPECT_TRUE(window_open());
}

// What counts as not saved: every change of the document's content since the last load
// or save, and a numeric edit the form has not committed yet; nothing else.
TEST_F(DocumentTest, OnlyChangesNotYetSavedAreAskedAbout) {
    const struct {
        const char* name;
        std::function<void()> act;
        bool asks;
    } cases[] = {
        {"nothing", [] {}, false},
        {"browsing rows", [this] { driver->click_row(2); }, false},
        {"sort that moves nothing", [this] { driver->click_button("song_idで並び替え"); }, false},
        {"text edit", [this] { driver->type("artist", "x"); }, true},
        {"uncommitted numeric edit", [this] { driver->replace("volume", "77"); }, true},
        {"new", [this] { driver->click_button("新規楽曲追加"); }, true},
        {"delete",
         [this] {
             dialogs.yes_no_answers.push_back(true);
             driver->click_button("曲データの削除");
         },
         true},
        {"sort that moves",
         [this] {
             // The ids are stored as 2, 1, so sorting really moves a song. Opening this file asks
             // nothing, since the document before it has no edits.
             open_data_file(write_file("unsorted.json", data_file_text({full_song(2, "b"), full_song(1, "a")})));
             driver->click_button("song_idで並び替え");
         },
         true},
        {"text edit, then save",
         [this] {
             driver->type("artist", "x");
             driver->save();
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        destroy();
        open_three_songs();
        dialogs.calls.clear();
        c.act();
        // Work still pending could change the document, or set off a commit, and has to be done
        // before the question is put to the test.
        settle();
        // With "cancel" as the answer, a question keeps the window open and no question lets it
        // close, so window_open() has to equal `asks`.
        dialogs.choice_answers.push_back(UnsavedAnswer::cancel);
        driver->close_window();
        EXPECT_EQ(questions(), c.asks ? 1u : 0u);
        EXPECT_EQ(window_open(), c.asks);
    }
}

TEST_F(DocumentTest, OpenAsksAboutUnsavedChangesBeforeItsDialog) {
    const struct {
        std::size_t answer;
        bool saves;
        bool opens_dialog;
    } cases[] = {{UnsavedAnswer::save, true, true}, {UnsavedAnswer::drop, false, true}, {UnsavedAnswer::cancel, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.answer));
        destroy();
        open_three_songs();
        dialogs.calls.clear();
        driver->type("title", "!");
        dialogs.choice_answers.push_back(c.answer);
        driver->choose_menu("ファイル", "開く...");  // the open dialog is cancelled
        ASSERT_EQ(questions(), 1u);
        // The question is the first dialog recorded, so it came before the open dialog and not
        // after a file had been chosen.
        EXPECT_EQ(dialogs.calls[0].kind, "choice");
        // Cancelling the question ends the command, and the open dialog is not shown at all.
        EXPECT_EQ(dialogs.of_kind("open").size(), c.opens_dialog ? 1u : 0u);
        // Saving happens as part of the answer, so the edit is in the file even though the open
        // dialog that follows is cancelled.
        EXPECT_EQ(read_file(data).find("一曲目!") != std::string::npos, c.saves);
    }
}
