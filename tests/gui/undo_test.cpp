// Undo and redo through the keys and the 編集 menu, with the real widgets.
#include "app_fixture.h"

#include "document/song_id.h"

namespace {
constexpr int CONTROL = 4;
constexpr int SHIFT_AND_CONTROL = 5;
}  // namespace

class UndoTest : public AppTest {
protected:
    void open(const std::vector<std::string>& songs) {
        start();
        data = write_file("music_data.json", data_file_text(songs));
        open_data_file(data);
    }
    void open_three_songs() {
        open({full_song(1001, "one"), full_song(1002, "two", {{"subtitle", json::Value("[HARD]")}}),
              full_song(1003, "three")});
    }
    tk::Interp& tk() { return app->toolkit(); }
    void focus(const std::string& widget) {
        tk().call({"focus", "-force", widget});
        tk().call({"update"});
    }
    // Key presses as the keyboard sends them to the focused widget.
    void press(const std::string& widget, const std::string& keysym, int state = 0) {
        focus(widget);
        tk().call({"event", "generate", widget, "<KeyPress>", "-keysym", keysym, "-state", state});
        tk().call({"event", "generate", widget, "<KeyRelease>", "-keysym", keysym, "-state", state});
    }
    // Letters typed at the end of a field.
    void type_keys(const std::string& widget, const std::string& letters) {
        press(widget, "End");
        for (const char letter : letters) press(widget, std::string(1, letter));
    }
    void undo_key(const std::string& widget) { press(widget, "z", CONTROL); }
    void redo_key(const std::string& widget) { press(widget, "y", CONTROL); }
    std::string menu_item(int item, const char* option) {
        return tk().call({".menubar.edit", "entrycget", item, option});
    }
    std::string title() { return tk().call({"wm", "title", "."}); }
    std::string stored(std::size_t i, const char* key) {
        const json::Value* value = app->model().entries().at(i).as_object().find(key);
        return value == nullptr ? "<missing>" : value->is_string() ? std::string(value->as_string()) : "<other>";
    }
    std::filesystem::path data;
};

TEST_F(UndoTest, TypingIsOneStepThatTheKeysTakeBackAndBringAgain) {
    open_three_songs();
    EXPECT_EQ(menu_item(0, "-state"), "disabled");
    EXPECT_EQ(menu_item(0, "-label"), "元に戻す");
    EXPECT_EQ(menu_item(1, "-label"), "やり直し");
    EXPECT_EQ(title(), "music_data.json - ぽるてりか");

    type_keys(app->e_title, "xy");
    EXPECT_EQ(stored(0, "title"), "onexy");
    EXPECT_EQ(menu_item(0, "-state"), "normal");
    EXPECT_EQ(menu_item(0, "-label"), "元に戻す: title の入力");
    EXPECT_EQ(title(), "● music_data.json - ぽるてりか");

    undo_key(app->e_title);
    EXPECT_EQ(stored(0, "title"), "one");
    EXPECT_EQ(app->form_var("title").get(), "one");
    EXPECT_EQ(app->status_var.get(), "元に戻しました: title の入力");
    EXPECT_EQ(rows()[0], "1001  one");
    EXPECT_EQ(selected_row(), "0");
    EXPECT_EQ(menu_item(0, "-state"), "disabled");
    EXPECT_EQ(menu_item(1, "-label"), "やり直し: title の入力");
    EXPECT_EQ(title(), "music_data.json - ぽるてりか");

    redo_key(app->e_title);
    EXPECT_EQ(stored(0, "title"), "onexy");
    EXPECT_EQ(app->form_var("title").get(), "onexy");
    EXPECT_EQ(app->status_var.get(), "やり直しました: title の入力");
    EXPECT_EQ(rows()[0], "1001  onexy ●");
    EXPECT_EQ(title(), "● music_data.json - ぽるてりか");

    // Leaving the field ends the run: the next letters are a step of their own.
    focus(app->e_genre);
    type_keys(app->e_title, "z");
    undo_key(app->e_title);
    EXPECT_EQ(stored(0, "title"), "onexy");
}

// The keys work wherever the focus is in the main window, and Ctrl+Shift+Z redoes too.
TEST_F(UndoTest, TheKeysWorkInTheListTheSearchBoxAndEveryField) {
    open_three_songs();
    type_keys(app->e_artist, "a");
    for (const std::string& widget : {app->listbox, std::string(".top.search"), app->e_volume, app->e_title}) {
        SCOPED_TRACE(widget);
        undo_key(widget);
        EXPECT_EQ(stored(0, "artist"), "");
        press(widget, "Z", SHIFT_AND_CONTROL);
        EXPECT_EQ(stored(0, "artist"), "a");
    }
}

// A dialog is a window of its own that holds a grab: its fields keep the keys.
TEST_F(UndoTest, TheKeysDoNothingInsideADialog) {
    open_three_songs();
    type_keys(app->e_title, "x");
    tk().call({"toplevel", ".dialog"});
    tk().call({"ttk::entry", ".dialog.field"});
    tk().call({"pack", ".dialog.field"});
    tk().call({"update"});
    tk().call({"grab", "set", ".dialog"});
    undo_key(".dialog.field");
    EXPECT_EQ(stored(0, "title"), "onex");
    tk().call({"grab", "release", ".dialog"});
    undo_key(".dialog.field");
    EXPECT_EQ(stored(0, "title"), "onex");
    tk().call({"destroy", ".dialog"});
}

TEST_F(UndoTest, TheMenuNamesEachStep) {
    open_three_songs();
    const struct {
        const char* name;
        std::function<void(App&)> act;
        const char* label;
    } cases[] = {
        {"new", [](App& a) { a.cmd_new(); }, "元に戻す: 曲の追加 (song_id 1004)"},
        {"delete",
         [this](App& a) {
             select_row(2);
             dialogs.yes_no_answers.push_back(true);
             a.cmd_delete();
         },
         "元に戻す: 曲の削除 (song_id 1003)"},
        {"sort", [](App& a) { a.cmd_sort_by_id(); }, "元に戻す"},  // already in order: no step
        {"numeric field", [](App& a) { a.form_var("volume").set("90"), a.auto_save_current(); }, "元に戻す: volume の入力"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app.reset();
        open_three_songs();
        c.act(*app);
        EXPECT_EQ(menu_item(0, "-label"), c.label);
        tk().call({".menubar.edit", "invoke", 0});
        EXPECT_EQ(app->model().entries().size(), 3u);
        EXPECT_FALSE(app->model().is_modified());
    }
}

// Undoing New selects the row that took its place; undoing Delete brings the song back,
// selected; a song that the search hides is named in the status line.
TEST_F(UndoTest, TheChangedSongIsSelectedAndShown) {
    open_three_songs();
    select_row(1);
    dialogs.yes_no_answers.push_back(true);
    app->cmd_delete();
    settle();
    undo_key(app->listbox);
    EXPECT_EQ(rows(), (std::vector<std::string>{"1001  one", "1002  two", "1003  three"}));
    EXPECT_EQ(selected_row(), "1");
    EXPECT_EQ(app->form_var("title").get(), "two");
    EXPECT_EQ(app->status_var.get(), "元に戻しました: 曲の削除 (song_id 1002)");
    redo_key(app->listbox);
    EXPECT_EQ(selected_row(), "1");
    EXPECT_EQ(app->form_var("title").get(), "three");

    app->cmd_new();
    undo_key(app->listbox);
    EXPECT_EQ(app->model().entries().size(), 2u);
    EXPECT_EQ(app->form_var("title").get(), "three");

    type_keys(app->e_title, "x");
    app->search_var.set("one");
    settle();
    undo_key(app->e_title);
    EXPECT_EQ(stored(1, "title"), "three");
    EXPECT_EQ(app->status_var.get(), "元に戻しました: title の入力（song_id 1003 の曲は検索で隠れています）");
    EXPECT_EQ(app->search_var.get(), "one");
    EXPECT_EQ(app->form_var("title").get(), "three");
    EXPECT_EQ(selected_row(), "");
}

TEST_F(UndoTest, UndoingEverythingLeavesNothingToAskAbout) {
    open_three_songs();
    type_keys(app->e_title, "x");
    app->cmd_new();
    undo_key(app->listbox);
    undo_key(app->listbox);
    EXPECT_TRUE(app->model().marks().empty());
    EXPECT_EQ(rows()[0], "1001  one");
    app->cmd_exit();
    EXPECT_TRUE(dialogs.of_kind("yesnocancel").empty());
    EXPECT_FALSE(app->toolkit().main_window_exists());
}

TEST_F(UndoTest, RedoingPastTheSaveAsksAgain) {
    open_three_songs();
    type_keys(app->e_title, "x");
    app->cmd_save();
    undo_key(app->e_title);
    EXPECT_EQ(rows()[0], "1001  one ●");
    redo_key(app->e_title);
    EXPECT_EQ(rows()[0], "1001  onex");
    undo_key(app->e_title);
    dialogs.yes_no_cancel_answers.push_back(tk::Answer::cancel);
    app->cmd_exit();
    EXPECT_EQ(dialogs.of_kind("yesnocancel").size(), 1u);
}

// Typed text that cannot be committed keeps the form on its song; Ctrl+Z puts the field
// back to the song's value and lifts the block.
TEST_F(UndoTest, UndoTakesBackTypedTextThatCannotBeCommitted) {
    open_three_songs();
    type_keys(app->e_title, "x");
    type_keys(app->form_entry("SPB_level"), "abc");
    focus(app->e_volume);  // the level's commit fails
    ASSERT_TRUE(app->_form_problem && app->_form_problem->blocks);
    undo_key(app->e_volume);
    EXPECT_EQ(app->form_var("SPB_level").get(), "0");  // "0abc" was typed
    EXPECT_FALSE(app->_form_problem);
    EXPECT_EQ(app->toolkit().call({app->form_entry("SPB_level"), "cget", "-style"}), "");
    EXPECT_EQ(app->status_var.get(), "元に戻しました: SPB_level の入力（確定前）");
    EXPECT_EQ(stored(0, "title"), "onex");  // the committed typing stays, a step of its own
    undo_key(app->e_volume);
    EXPECT_EQ(stored(0, "title"), "one");
}

// Leaving a song whose file holds other values in the keys the form does not show
// replaces them with the fixed ones: a change like any other.
TEST_F(UndoTest, ReplacingStoredValuesWithTheFixedOnesIsShownAndCanBeUndone) {
    open_three_songs();
    select_row(1);
    select_row(2);
    EXPECT_EQ(stored(1, "subtitle"), "");
    EXPECT_EQ(app->status_var.get(), "song_id 1002: subtitle をフォームにない項目の既定値に置き換えました");
    EXPECT_EQ(menu_item(0, "-label"), "元に戻す: 固定値への置き換え (song_id 1002)");
    app->refresh_list(true);
    EXPECT_EQ(rows()[1], "1002  two ●");
    undo_key(app->listbox);
    EXPECT_EQ(stored(1, "subtitle"), "[HARD]");
    EXPECT_EQ(app->form_var("title").get(), "two");
    EXPECT_FALSE(app->model().is_modified());
}

TEST_F(UndoTest, AChartImportIsOneStep) {
    open_three_songs();
    const auto chart = write_file("song.bms", "#TITLE Imported\n#GENRE Genre\n#ARTIST Artist\n");
    app->_bms_apply_file(chart);
    EXPECT_EQ(stored(0, "artist"), "Artist");
    EXPECT_EQ(menu_item(0, "-label"), "元に戻す: BMSの取り込み");
    undo_key(app->e_title);
    for (const char* key : {"title", "title_ascii", "genre", "artist"}) EXPECT_EQ(stored(0, key), key == std::string("title") ? "one" : "");
    EXPECT_FALSE(app->model().can_undo());
}
