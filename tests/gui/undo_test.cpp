// Undo and redo through the keys and the 編集 menu, with the real widgets.
#include "app_fixture.h"

#include "document/song_id.h"

namespace {
constexpr int CONTROL = WindowDriver::CONTROL;
constexpr int SHIFT_AND_CONTROL = WindowDriver::SHIFT_AND_CONTROL;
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
    // Ctrl+Z and Ctrl+Y with the focus in `widget`.
    void undo_in(const std::string& widget) { driver->press_in(widget, "z", CONTROL); }
    void redo_in(const std::string& widget) { driver->press_in(widget, "y", CONTROL); }
    MenuEntry undo_entry() { return view().menu("編集").at(0); }
    MenuEntry redo_entry() { return view().menu("編集").at(1); }
    std::string field(std::string_view key) { return view().field_widget(key); }
    std::filesystem::path data;
};

TEST_F(UndoTest, TypingIsOneStepThatTheKeysTakeBackAndBringAgain) {
    open_three_songs();
    EXPECT_FALSE(undo_entry().enabled);
    EXPECT_EQ(undo_entry().label, "元に戻す");
    EXPECT_EQ(redo_entry().label, "やり直し");
    EXPECT_EQ(view().title(), "music_data.json - ぽるてりか");

    driver->type("title", "xy");
    EXPECT_EQ(stored(0, "title"), "onexy");
    EXPECT_TRUE(undo_entry().enabled);
    EXPECT_EQ(undo_entry().label, "元に戻す: title の入力");
    EXPECT_EQ(view().title(), "● music_data.json - ぽるてりか");

    undo_in(field("title"));
    EXPECT_EQ(stored(0, "title"), "one");
    EXPECT_EQ(view().field("title"), "one");
    EXPECT_EQ(view().status(), "元に戻しました: title の入力");
    EXPECT_EQ(rows()[0], "1001  one");
    EXPECT_EQ(selected_row(), "0");
    EXPECT_FALSE(undo_entry().enabled);
    EXPECT_EQ(redo_entry().label, "やり直し: title の入力");
    EXPECT_EQ(view().title(), "music_data.json - ぽるてりか");

    redo_in(field("title"));
    EXPECT_EQ(stored(0, "title"), "onexy");
    EXPECT_EQ(view().field("title"), "onexy");
    EXPECT_EQ(view().status(), "やり直しました: title の入力");
    EXPECT_EQ(rows()[0], "1001  onexy ●");
    EXPECT_EQ(view().title(), "● music_data.json - ぽるてりか");

    // Leaving the field ends the run: the next letters are a step of their own.
    driver->focus(field("genre"));
    driver->type("title", "z");
    undo_in(field("title"));
    EXPECT_EQ(stored(0, "title"), "onexy");
}

// The keys work wherever the focus is in the main window, and Ctrl+Shift+Z redoes too.
TEST_F(UndoTest, TheKeysWorkInTheListTheSearchBoxAndEveryField) {
    open_three_songs();
    driver->type("artist", "a");
    for (const std::string& widget : {view().list_box(), view().search_box(), field("volume"), field("title")}) {
        SCOPED_TRACE(widget);
        undo_in(widget);
        EXPECT_EQ(stored(0, "artist"), "");
        driver->press_in(widget, "Z", SHIFT_AND_CONTROL);
        EXPECT_EQ(stored(0, "artist"), "a");
    }
}

// A dialog is a window of its own that holds a grab: its fields keep the keys.
TEST_F(UndoTest, TheKeysDoNothingInsideADialog) {
    open_three_songs();
    driver->type("title", "x");
    // A stand-in for a dialog of the toolkit, made as the toolkit makes one.
    tk::Interp& tk = view().toolkit();
    tk.call({"toplevel", ".dialog"});
    tk.call({"ttk::entry", ".dialog.field"});
    tk.call({"pack", ".dialog.field"});
    driver->update();
    tk.call({"grab", "set", ".dialog"});
    undo_in(".dialog.field");
    EXPECT_EQ(stored(0, "title"), "onex");
    tk.call({"grab", "release", ".dialog"});
    undo_in(".dialog.field");
    EXPECT_EQ(stored(0, "title"), "onex");
    tk.call({"destroy", ".dialog"});
}

TEST_F(UndoTest, TheMenuNamesEachStep) {
    open_three_songs();
    const struct {
        const char* name;
        std::function<void()> act;
        const char* label;
    } cases[] = {
        {"new", [this] { driver->click_button("新規楽曲追加"); }, "元に戻す: 曲の追加 (song_id 1004)"},
        {"delete",
         [this] {
             driver->click_row(2);
             dialogs.yes_no_answers.push_back(true);
             driver->click_button("曲データの削除");
         },
         "元に戻す: 曲の削除 (song_id 1003)"},
        {"sort", [this] { driver->click_button("song_idで並び替え"); }, "元に戻す"},  // already in order: no step
        {"numeric field",
         [this] {
             driver->replace("volume", "90");
             driver->leave_field();
         },
         "元に戻す: volume の入力"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        destroy();
        open_three_songs();
        c.act();
        EXPECT_EQ(undo_entry().label, c.label);
        driver->choose_menu("編集", "元に戻す");
        EXPECT_EQ(view().document().entries().size(), 3u);
        EXPECT_FALSE(view().document().is_modified());
    }
}

// Undoing New selects the row that took its place; undoing Delete brings the song back,
// selected, and redoing it selects the row that took its place again.
TEST_F(UndoTest, TheChangedSongIsSelectedAndShown) {
    open_three_songs();
    driver->click_row(1);
    dialogs.yes_no_answers.push_back(true);
    driver->click_button("曲データの削除");
    settle();
    undo_in(view().list_box());
    EXPECT_EQ(rows(), (std::vector<std::string>{"1001  one", "1002  two", "1003  three"}));
    EXPECT_EQ(selected_row(), "1");
    EXPECT_EQ(view().field("title"), "two");
    EXPECT_EQ(view().status(), "元に戻しました: 曲の削除 (song_id 1002)");
    redo_in(view().list_box());
    EXPECT_EQ(selected_row(), "1");
    EXPECT_EQ(view().field("title"), "three");

    driver->click_button("新規楽曲追加");
    undo_in(view().list_box());
    EXPECT_EQ(view().document().entries().size(), 2u);
    EXPECT_EQ(view().field("title"), "three");

    // A step of a song that the search hides is undone where it is; the form stays on the
    // song it shows, and the status line names the hidden one.
    driver->type("title", "x");
    driver->search("one");
    settle();
    undo_in(field("title"));
    EXPECT_EQ(stored(1, "title"), "three");
    EXPECT_EQ(view().status(), "元に戻しました: title の入力（song_id 1003 の曲は検索で隠れています）");
    EXPECT_EQ(view().search_text(), "one");
    EXPECT_EQ(view().field("title"), "one");
    EXPECT_EQ(selected_row(), "0");
}

TEST_F(UndoTest, UndoingEverythingLeavesNothingToAskAbout) {
    open_three_songs();
    driver->type("title", "x");
    driver->click_button("新規楽曲追加");
    undo_in(view().list_box());
    undo_in(view().list_box());
    EXPECT_TRUE(view().document().marks().empty());
    EXPECT_EQ(rows()[0], "1001  one");
    driver->choose_menu("ファイル", "終了");
    EXPECT_TRUE(dialogs.of_kind("choice").empty());
    EXPECT_FALSE(view().is_open());
}

TEST_F(UndoTest, RedoingPastTheSaveAsksAgain) {
    open_three_songs();
    driver->type("title", "x");
    driver->save();
    undo_in(field("title"));
    EXPECT_EQ(rows()[0], "1001  one ●");
    redo_in(field("title"));
    EXPECT_EQ(rows()[0], "1001  onex");
    undo_in(field("title"));
    dialogs.choice_answers.push_back(UnsavedAnswer::cancel);
    driver->choose_menu("ファイル", "終了");
    EXPECT_EQ(dialogs.of_kind("choice").size(), 1u);
}

// Typed text that cannot be committed keeps the form on its song; Ctrl+Z puts the field
// back to the song's value and lifts the block.
TEST_F(UndoTest, UndoTakesBackTypedTextThatCannotBeCommitted) {
    open_three_songs();
    driver->type("title", "x");
    driver->type("SPB_level", "abc");
    driver->focus(field("volume"));  // the level's commit fails
    ASSERT_EQ(view().field_mark("SPB_level"), FieldMark::invalid);
    undo_in(field("volume"));
    EXPECT_EQ(view().field("SPB_level"), "0");  // "0abc" was typed
    EXPECT_EQ(view().field_mark("SPB_level"), FieldMark::none);
    EXPECT_EQ(view().status(), "元に戻しました: SPB_level の入力（確定前）");
    EXPECT_EQ(stored(0, "title"), "onex");  // the committed typing stays, a step of its own
    undo_in(field("volume"));
    EXPECT_EQ(stored(0, "title"), "one");
}

// Editing a song whose file holds other values in the keys the form does not show
// replaces them with the fixed ones in the same step, and says so: Ctrl+Z takes back both.
TEST_F(UndoTest, ReplacingStoredValuesWithTheFixedOnesIsShownAndCanBeUndone) {
    open_three_songs();
    driver->click_row(1);
    driver->click_row(2);
    EXPECT_EQ(stored(1, "subtitle"), "[HARD]");  // only looked at
    driver->click_row(1);
    driver->type("title", "!");
    EXPECT_EQ(stored(1, "subtitle"), "");
    EXPECT_EQ(view().status(), "song_id 1002: subtitle をフォームにない項目の既定値に置き換えました");
    EXPECT_EQ(undo_entry().label, "元に戻す: title の入力");
    EXPECT_EQ(rows()[1], "1002  two! ●");
    undo_in(view().list_box());
    EXPECT_EQ(stored(1, "subtitle"), "[HARD]");
    EXPECT_EQ(view().field("title"), "two");
    EXPECT_FALSE(view().document().is_modified());
}

TEST_F(UndoTest, AChartImportIsOneStep) {
    open_three_songs();
    const auto chart = write_file("song.bms", "#TITLE Imported\n#GENRE Genre\n#ARTIST Artist\n");
    dialogs.open_answers.push_back(chart.string());
    driver->click(view().drop_zone());
    EXPECT_EQ(stored(0, "artist"), "Artist");
    EXPECT_EQ(undo_entry().label, "元に戻す: BMSの取り込み");
    undo_in(field("title"));
    for (const char* key : {"title", "title_ascii", "genre", "artist"}) EXPECT_EQ(stored(0, key), key == std::string("title") ? "one" : "");
    EXPECT_FALSE(view().document().can_undo());
}
