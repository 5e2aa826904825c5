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
    EXPECT_EQ(app->status_var.get(), "読み込み完了");
    EXPECT_EQ(count_messages("[STATUS] 読み込み完了"), 1u);
    EXPECT_EQ(widget_text(app->next_id_label), "次の空き song_id: 1003");
    EXPECT_EQ(read_file(dir / "config.json"), last_json_settings(data));
}

TEST_F(DocumentTest, CancelledOpenChangesNothing) {
    open_three_songs();
    select_row(1);
    type_into(app->e_title, "!");
    app->cmd_open();
    EXPECT_EQ(app->json_path, data);
    EXPECT_EQ(app->model().marks(), std::set<document::SongId>{1001});
    EXPECT_EQ(rows().size(), 3u);
}

TEST_F(DocumentTest, InvalidFilesLeaveThePreviousDocumentUntouched) {
    const std::string bad_document = "JSONフォーマットが不正です（{data_ver, data: []} 必須）";
    const struct {
        const char* name;
        std::string content;
        std::string error_start;
    } cases[] = {
        {"not UTF-8", "{\"data_ver\": 1, \"data\": [\"\xff\"]}", "invalid UTF-8: byte 0xFF at offset 26"},
        {"byte-order mark", "\xEF\xBB\xBF{\"data_ver\": 1, \"data\": []}", json::BYTE_ORDER_MARK_MESSAGE},
        {"broken JSON", "{\"data_ver\": 1, \"data\": [", "expected"},
        {"top-level array", "[]", bad_document},
        {"data as object", "{\"data_ver\": 1, \"data\": {}}", bad_document},
        {"missing data_ver", "{\"data\": []}", bad_document},
    };
    open_three_songs();
    select_row(1);
    type_into(app->e_title, "!");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.calls.clear();
        const auto bad = write_file("bad.json", c.content);
        dialogs.open_answers.push_back(bad.string());
        app->cmd_open();
        const auto errors = dialogs.of_kind("error");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].title, "エラー");
        EXPECT_TRUE(starts_with(errors[0].text, "JSONの読み込みに失敗しました。\n" + c.error_start)) << errors[0].text;
        EXPECT_EQ(log_messages().back(), "[ERROR] open failed: " + errors[0].text.substr(errors[0].text.find('\n') + 1));
        EXPECT_EQ(app->json_path, data);
        EXPECT_EQ(app->model().entries().size(), 3u);
        EXPECT_EQ(app->model().marks(), std::set<document::SongId>{1001});
        EXPECT_EQ(app->_current_index, 1u);
        EXPECT_EQ(rows().size(), 3u);
        EXPECT_EQ(read_file(dir / "config.json"), last_json_settings(data));
    }
}

TEST_F(DocumentTest, OpenReplacesTheDocumentWithoutCarryingEditsOver) {
    open_three_songs();
    type_into(app->e_title, "X");
    ASSERT_EQ(app->model().marks(), std::set<document::SongId>{1000});
    const auto other = write_file("other.json", data_file_text({R"({"song_id": 7, "title": "別"})"}));
    dialogs.open_answers.push_back(other.string());
    dialogs.yes_no_cancel_answers.push_back(tk::Answer::no);
    app->cmd_open();
    EXPECT_EQ(questions(), 1u);
    EXPECT_TRUE(app->model().marks().empty());
    EXPECT_FALSE(app->_current_index);
    settle();
    EXPECT_EQ(app->_current_index, 0u);
    EXPECT_EQ(app->form_var("title").get(), "別");
    EXPECT_EQ(app->model().entries()[0].as_object().find("title")->as_string(), "別");
    EXPECT_TRUE(dialogs.of_kind("yesno").empty());
}

TEST_F(DocumentTest, EmptyDocumentLeavesTheFormButCommitsNothing) {
    open_three_songs();
    const auto empty = write_file("empty.json", "{\"data_ver\": null, \"data\": []}");
    open_data_file(empty);
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(widget_text(app->next_id_label), "次の空き song_id: 1000");
    EXPECT_EQ(app->form_var("title").get(), "一曲目");
    type_into(app->e_title, "X");
    EXPECT_TRUE(app->model().entries().empty());
    EXPECT_EQ(count_messages("[AUTO]"), 0u);
}

TEST_F(DocumentTest, FailureAfterParsingLeavesNoRowOfThePreviousDocument) {
    open_three_songs();
    const auto bad_ids = write_file("bad_ids.json", data_file_text({"5", R"({"song_id": "abc"})"}));
    dialogs.open_answers.push_back(bad_ids.string());
    app->cmd_open();
    EXPECT_EQ(dialogs.of_kind("error").size(), 1u);
    EXPECT_EQ(app->json_path, bad_ids);
    EXPECT_EQ(app->model().entries().size(), 2u);
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(app->filtered_indices.empty());
}

TEST_F(DocumentTest, SaveWithoutAPathAsksAndWritesWithoutABackup) {
    start();
    app->cmd_save();  // cancelled
    EXPECT_FALSE(app->json_path);
    const auto saves = dialogs.of_kind("save");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].title, "保存先を選択");
    EXPECT_EQ(saves[0].text, ".json");
    ASSERT_EQ(saves[0].types.size(), 1u);
    EXPECT_EQ(saves[0].types[0].name, "JSON");

    const auto target = dir / "new" / "songs.json";
    std::filesystem::create_directories(target.parent_path());
    dialogs.save_answers.push_back(target.string());
    app->cmd_save();
    EXPECT_EQ(read_file(target), platform::to_platform_line_endings("{\n    \"data_ver\": 32,\n    \"data\": []\n}"));
    EXPECT_TRUE(backups_in(target.parent_path()).empty());
    EXPECT_EQ(app->status_var.get(), "保存しました");
    EXPECT_EQ(log_messages().back(), "[INFO] saved: " + target.string());
    EXPECT_EQ(read_file(dir / "config.json"), last_json_settings(target));
}

TEST_F(DocumentTest, SaveBacksUpWritesTheFixedLayoutAndClearsTheMarks) {
    open_three_songs();
    type_into(app->e_title, "!");
    ASSERT_FALSE(app->model().marks().empty());
    const std::string before = read_file(data);
    testing::internal::CaptureStdout();
    app->cmd_save();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[DEBUG] saving 3 entries\n"), std::string::npos);

    const auto backups = backups_in(dir);
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(read_file(backups[0]), before);
    const std::string written = read_file(data);
    EXPECT_TRUE(starts_with(written, platform::to_platform_line_endings(
                                         "{\n    \"data_ver\": 32,\n    \"data\": [\n        {\n            \"song_id\": 1000,\n"
                                         "            \"title\": \"一曲目!\",\n")));
    EXPECT_NE(written.find(platform::to_platform_line_endings(
                  "            \"unk_unused\": 0,\n            \"extra\": [\n                1,\n")),
              std::string::npos);
    EXPECT_TRUE(app->model().marks().empty());
    EXPECT_EQ(rows()[0], "1000  一曲目!");
    EXPECT_EQ(app->status_var.get(), "保存しました");
    const auto messages = log_messages();
    EXPECT_EQ(messages.back(), "[INFO] saved: " + data.string());
    EXPECT_EQ(messages[messages.size() - 2], "[STATUS] 保存しました");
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
            if (at_saving && str().find("[DEBUG] saving") != std::string::npos) std::exchange(at_saving, nullptr)();
            return 0;
        }
    };
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failing" : "succeeding");
        app.reset();
        open_three_songs();
        if (fails) {  // the second song lacks the known keys: the write fails
            app->load_json(write_file("short.json", data_file_text({full_song(1, "a"), R"({"song_id": 2})"})));
            settle();
        }
        type_into(app->e_title, "!");
        tk::Interp& tk = app->toolkit();
        const std::string status_before = app->status_var.get();
        std::string status_while, busy_while, cursor_while;
        SavingWatch watch;
        watch.at_saving = [&] {
            status_while = app->status_var.get();
            busy_while = tk.call({"tk", "busy", "status", "."});
            cursor_while = tk.call({"tk", "busy", "cget", ".", "-cursor"});
        };
        std::streambuf* const standard_output = std::cout.rdbuf(&watch);
        app->cmd_save();
        std::cout.rdbuf(standard_output);

        EXPECT_EQ(status_while, "保存中…");
        EXPECT_EQ(busy_while, "1");
        EXPECT_FALSE(cursor_while.empty());  // the system's busy cursor
        EXPECT_EQ(tk.call({"tk", "busy", "status", "."}), "0");
        EXPECT_EQ(dialogs.of_kind("error").size(), fails ? 1u : 0u);
        EXPECT_EQ(app->status_var.get(), fails ? status_before : "保存しました");
        const auto messages = log_messages();
        const auto saving = std::find(messages.begin(), messages.end(), "[STATUS] 保存中…");
        ASSERT_NE(saving, messages.end());
        EXPECT_TRUE(starts_with(*std::next(saving), "[INFO] backup created: "));
    }
}

// Saves in quick succession each leave their own backup: the file as it was before the
// first one is still there after the third.
TEST_F(DocumentTest, SavesInARowKeepEveryVersionInItsOwnBackup) {
    open_three_songs();
    std::vector<std::string> versions = {read_file(data)};
    for (const char* typed : {"!", "?", "#"}) {
        type_into(app->e_title, typed);
        app->cmd_save();
        versions.push_back(read_file(data));
    }
    std::vector<std::string> backed_up;
    for (const auto& backup : backups_in(dir)) backed_up.push_back(read_file(backup));
    std::sort(backed_up.begin(), backed_up.end());
    versions.pop_back();  // the last version is the file itself
    std::sort(versions.begin(), versions.end());
    EXPECT_EQ(backed_up, versions);
}

TEST_F(DocumentTest, SaveWithAnInvalidFieldShowsWhyAndWritesNothingUntilCorrected) {
    open_three_songs();
    app->form_var("SPA_level").set("100");
    type_into(app->e_title, "!");  // blocked by the level
    app->cmd_save();
    const auto errors = dialogs.of_kind("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "保存に失敗しました。\nSPA_level は 0〜99 で入力してください");
    EXPECT_EQ(log_messages().back(), "[ERROR] save failed: SPA_level は 0〜99 で入力してください");
    EXPECT_EQ(read_file(data), THREE_SONGS);
    EXPECT_TRUE(backups_in(dir).empty());
    EXPECT_EQ(app->form_var("title").get(), "一曲目!");

    app->form_var("SPA_level").set("12");
    app->cmd_save();
    EXPECT_EQ(dialogs.of_kind("error").size(), 1u);
    EXPECT_NE(read_file(data).find("\"title\": \"一曲目!\""), std::string::npos);
    EXPECT_NE(read_file(data).find("\"SPA_level\": 12,"), std::string::npos);
    EXPECT_EQ(app->status_var.get(), "保存しました");
}

TEST_F(DocumentTest, SaveOfAnEntryLackingAKnownKeyFailsBeforeTouchingTheFile) {
    start();
    data = write_file("music_data.json", data_file_text({R"({"song_id": 1})"}));
    dialogs.open_answers.push_back(data.string());
    app->cmd_open();  // no settle: the entry is never committed
    app->cmd_new();
    const std::string before = read_file(data);
    app->cmd_save();
    const auto errors = dialogs.of_kind("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "保存に失敗しました。\n'title'");
    EXPECT_EQ(log_messages().back(), "[ERROR] save failed: 'title'");
    EXPECT_EQ(read_file(data), before);
    EXPECT_EQ(app->model().marks(), std::set<document::SongId>{2});
    EXPECT_EQ(app->status_var.get(), "新規曲を追加しました（未保存）");
}

TEST_F(DocumentTest, SaveAsPathThatFailsStaysTheDocumentPath) {
    start();
    const auto missing_folder = dir / "missing" / "out.json";
    dialogs.save_answers.push_back(missing_folder.string());
    app->cmd_save();
    EXPECT_EQ(dialogs.of_kind("error").size(), 1u);
    EXPECT_EQ(app->json_path, missing_folder);
    EXPECT_EQ(read_file(dir / "config.json"), last_json_settings(missing_folder));
    std::filesystem::create_directories(missing_folder.parent_path());
    app->cmd_save();
    EXPECT_EQ(dialogs.of_kind("save").size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(missing_folder));
}

TEST_F(DocumentTest, CtrlSInANumericFieldSavesItsValue) {
    open_three_songs();
    tk::Interp& tk = app->toolkit();
    tk.call({"focus", "-force", app->e_volume});
    tk.call({"update"});
    app->form_var("volume").set("77");
    tk.call({"event", "generate", app->e_volume, "<Control-s>"});
    EXPECT_NE(read_file(data).find("\"volume\": 77,"), std::string::npos);
    EXPECT_EQ(app->status_var.get(), "保存しました");
}

TEST_F(DocumentTest, HostileTitlesSurviveLoadWidgetsAndSaveByteForByte) {
    start();
    const std::string emoji = "🎵 曲 \\u0000 end";
    data = write_file("music_data.json", data_file_text({full_song(1, "[exec touch pwned] $x {\""),
                                                        R"({"song_id": 2, "title": ")" + emoji + R"("})"}));
    open_data_file(data);
    EXPECT_EQ(rows()[0], "1  [exec touch pwned] $x {\"");
    EXPECT_EQ(app->form_var("title").get(), "[exec touch pwned] $x {\"");
    select_row(1);
    EXPECT_EQ(app->form_var("title").get(), std::string("🎵 曲 \0 end", 14));
    select_row(0);
    app->cmd_save();
    const std::string written = read_file(data);
    EXPECT_NE(written.find(R"("title": "[exec touch pwned] $x {\"",)"), std::string::npos);
    EXPECT_NE(written.find(R"("title": "🎵 曲 \u0000 end",)"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
}

TEST_F(DocumentTest, ClosingWithUnsavedChangesAsksAndFollowsTheAnswer) {
    const struct {
        tk::Answer answer;
        bool closes;
        bool saves;
    } cases[] = {{tk::Answer::yes, true, true}, {tk::Answer::no, true, false}, {tk::Answer::cancel, false, false}};
    for (const bool by_menu : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE((by_menu ? "menu, answer " : "close button, answer ") + std::to_string(int(c.answer)));
            app.reset();
            open_three_songs();
            dialogs.calls.clear();
            type_into(app->e_title, "!");
            dialogs.yes_no_cancel_answers.push_back(c.answer);
            if (by_menu) {
                app->toolkit().call({".menubar.file", "invoke", 3});
            } else {
                press_close_button();
            }
            const auto asked = dialogs.of_kind("yesnocancel");
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].title, "確認");
            EXPECT_EQ(asked[0].text, "保存されていない変更があります。保存しますか？");
            EXPECT_EQ(window_open(), !c.closes);
            EXPECT_EQ(read_file(data).find("一曲目!") != std::string::npos, c.saves);
        }
    }
}

TEST_F(DocumentTest, ClosingStaysWhenTheSaveOfYesFails) {
    open_three_songs();
    app->form_var("volume").set("abc");
    dialogs.yes_no_cancel_answers.push_back(tk::Answer::yes);
    press_close_button();
    EXPECT_EQ(questions(), 1u);
    EXPECT_EQ(dialogs.of_kind("error").size(), 1u);
    EXPECT_TRUE(window_open());

    app.reset();
    std::filesystem::remove(dir / "config.json");  // nothing is loaded at the next start
    start();
    dialogs.calls.clear();
    app->cmd_new();  // an unnamed document: Yes asks for a path, and the path is refused
    dialogs.yes_no_cancel_answers.push_back(tk::Answer::yes);
    press_close_button();
    EXPECT_EQ(dialogs.of_kind("save").size(), 1u);
    EXPECT_TRUE(window_open());
}

// What counts as not saved: every change of the document's content since the last load
// or save, and a numeric edit the form has not committed yet; nothing else.
TEST_F(DocumentTest, OnlyChangesNotYetSavedAreAskedAbout) {
    const struct {
        const char* name;
        std::function<void(App&)> act;
        bool asks;
    } cases[] = {
        {"nothing", [](App&) {}, false},
        {"browsing rows", [](App& a) { a._select_row(2); }, false},
        {"sort that moves nothing", [](App& a) { a.cmd_sort_by_id(); }, false},
        {"text edit", [this](App& a) { type_into(a.e_artist, "x"); }, true},
        {"uncommitted numeric edit", [](App& a) { a.form_var("volume").set("77"); }, true},
        {"new", [](App& a) { a.cmd_new(); }, true},
        {"delete", [this](App& a) { dialogs.yes_no_answers.push_back(true); a.cmd_delete(); }, true},
        {"sort that moves",
         [this](App& a) {
             a.load_json(write_file("unsorted.json", data_file_text({full_song(2, "b"), full_song(1, "a")})));
             a.cmd_sort_by_id();
         },
         true},
        {"text edit, then save", [this](App& a) { type_into(a.e_artist, "x"); a.cmd_save(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app.reset();
        open_three_songs();
        dialogs.calls.clear();
        c.act(*app);
        settle();
        dialogs.yes_no_cancel_answers.push_back(tk::Answer::cancel);
        press_close_button();
        EXPECT_EQ(questions(), c.asks ? 1u : 0u);
        EXPECT_EQ(window_open(), c.asks);
    }
}

TEST_F(DocumentTest, OpenAsksAboutUnsavedChangesBeforeItsDialog) {
    const struct {
        tk::Answer answer;
        bool saves;
        bool opens_dialog;
    } cases[] = {{tk::Answer::yes, true, true}, {tk::Answer::no, false, true}, {tk::Answer::cancel, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.answer));
        app.reset();
        open_three_songs();
        dialogs.calls.clear();
        type_into(app->e_title, "!");
        dialogs.yes_no_cancel_answers.push_back(c.answer);
        app->cmd_open();  // the open dialog is cancelled
        ASSERT_EQ(questions(), 1u);
        EXPECT_EQ(dialogs.calls[0].kind, "yesnocancel");
        EXPECT_EQ(dialogs.of_kind("open").size(), c.opens_dialog ? 1u : 0u);
        EXPECT_EQ(read_file(data).find("一曲目!") != std::string::npos, c.saves);
    }
}
