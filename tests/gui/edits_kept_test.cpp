// Undo you can trust, through the real keys and clicks: no edit lost after a save, no
// step for looking at a song, the form on a song that belongs to the step undone, and
// Ctrl+Z taking back what was typed where the focus is first.
#include <string>
#include <vector>

#include "app_fixture.h"

namespace {

class EditsKeptTest : public AppTest {
protected:
    // Songs whose file holds values the form would write otherwise: a number in a key the
    // form does not show, a title stored as a number, a level stored as text.
    void open_songs() {
        start();
        data = write_file("music_data.json",
                          data_file_text({full_song(1000, "夜明け", {{"texture_title", json::Value(7)}}),
                                          full_song(1001, "桜色", {{"texture_title", json::Value(7)}}),
                                          full_song(1002, "", {{"title", json::Value(123)}, {"SPN_level", json::Value("7")}}),
                                          full_song(1003, "月影ワルツ")}));
        open_data_file(data);
    }
    std::string undo_entry() { return view().menu_entry("編集", "元に戻す").label; }
    bool redo_enabled() { return view().menu_entry("編集", "やり直し").enabled; }
    std::string stored(std::size_t entry, const char* key) {
        const json::Value* value = view().document().entries().at(entry).as_object().find(key);
        return value == nullptr ? "<missing>" : json::serialize_one_line(*value);
    }
    std::filesystem::path data;
};

// After a save, typing on in the same title is a change of its own: erasing it again
// leaves the title bar's mark, the menu's step and the question at exit.
TEST_F(EditsKeptTest, AnEditAfterASaveIsKeptAndAskedAbout) {
    open_songs();
    driver->type("title", "a");
    driver->save();
    driver->click_row(0);
    driver->type("title", "b");
    driver->press("BackSpace");
    driver->type("title", "c");
    EXPECT_EQ(stored(0, "title"), "\"夜明けac\"");
    EXPECT_EQ(view().title(), "● music_data.json - ぽるてりか");
    EXPECT_EQ(undo_entry(), "元に戻す: title の入力");
    dialogs.choice_answers.push_back(3);  // キャンセル
    driver->choose_menu("ファイル", "終了");
    ASSERT_EQ(dialogs.of_kind("choice").size(), 1u);
    EXPECT_TRUE(view().toolkit().main_window_exists());
}

// Typing back to the saved text after a save, and on: no crash, and the marks tell the
// truth at each step.
TEST_F(EditsKeptTest, TypingBackAndForthAroundASaveKeepsTheMarksTrue) {
    open_songs();
    driver->type("title", "a");
    driver->save();
    driver->press("BackSpace");
    EXPECT_EQ(view().title(), "● music_data.json - ぽるてりか");
    EXPECT_EQ(view().rows()[0], "1000  夜明け ●");
    driver->type("title", "a");
    EXPECT_EQ(view().title(), "music_data.json - ぽるてりか");
    EXPECT_EQ(view().rows()[0], "1000  夜明けa");
    driver->press("BackSpace");
    EXPECT_EQ(view().title(), "● music_data.json - ぽるてりか");
    EXPECT_EQ(stored(0, "title"), "\"夜明け\"");
}

// Looking at songs keeps their stored values, adds no step and drops no redo.
TEST_F(EditsKeptTest, LookingAtASongIsNeverEditingIt) {
    open_songs();
    driver->type("title", "X");
    driver->click_row(1);
    driver->type("title", "Y");
    driver->undo();
    driver->undo();
    EXPECT_EQ(view().title(), "music_data.json - ぽるてりか");
    driver->click_row(1);
    driver->click_row(2);
    driver->click_row(0);
    EXPECT_EQ(view().title(), "music_data.json - ぽるてりか");
    EXPECT_EQ(undo_entry(), "元に戻す");
    EXPECT_TRUE(redo_enabled());
    EXPECT_EQ(stored(0, "texture_title"), "7");
    EXPECT_EQ(stored(2, "title"), "123");
    EXPECT_EQ(stored(2, "SPN_level"), "\"7\"");
    driver->redo();
    driver->redo();
    EXPECT_EQ(stored(1, "title"), "\"桜色Y\"");
    EXPECT_EQ(stored(1, "texture_title"), "0");  // the edit commits the whole form
}

// A number typed and the click on another row: one step, into the song it was typed for.
TEST_F(EditsKeptTest, AClickFromANumericFieldToAnotherRowMakesOneStep) {
    open_songs();
    driver->replace("volume", "80");
    driver->click_row(3);
    EXPECT_EQ(stored(0, "volume"), "80");
    EXPECT_EQ(stored(3, "volume"), "100");
    EXPECT_EQ(undo_entry(), "元に戻す: volume の入力");
    driver->undo();
    EXPECT_EQ(undo_entry(), "元に戻す");
}

// Undoing a New that the search hides leaves the form on the song it showed.
TEST_F(EditsKeptTest, UndoingANewSongTheSearchHidesKeepsTheFormWhereItWas) {
    open_songs();
    driver->search("桜");
    driver->settle();
    EXPECT_EQ(view().current_entry(), 1u);
    driver->click_button("新規楽曲追加");
    driver->undo();
    EXPECT_EQ(view().current_entry(), 1u);
    EXPECT_EQ(view().field("title"), "桜色");
    driver->type("title", "!");
    EXPECT_EQ(stored(1, "title"), "\"桜色!\"");
    EXPECT_EQ(stored(3, "title"), "\"月影ワルツ\"");
}

// With a number typed and not yet committed, Ctrl+Y and Ctrl+Z take it back first and
// keep what redo would bring; a number typed in other digits is no change.
TEST_F(EditsKeptTest, TheKeysTakeBackAnUncommittedNumberFirst) {
    open_songs();
    driver->type("title", "x");
    driver->leave_field();
    driver->type("artist", "y");
    driver->leave_field();
    driver->undo();
    driver->replace("SPB_level", "5");
    driver->redo();
    EXPECT_EQ(view().field("SPB_level"), "0");
    EXPECT_EQ(view().status(), "元に戻しました: SPB_level の入力（確定前）");
    EXPECT_TRUE(redo_enabled());
    driver->replace("SPB_level", "０");  // the same value in full-width digits
    driver->undo();
    EXPECT_EQ(view().status(), "元に戻しました: title の入力");
}

// Ctrl+Z in the search box takes back what was typed there before any step of the
// document.
TEST_F(EditsKeptTest, UndoInTheSearchBoxTakesBackTheSearchFirst) {
    open_songs();
    driver->type("title", "x");
    driver->search("月");
    driver->undo();
    EXPECT_EQ(view().search_text(), "");
    EXPECT_EQ(stored(0, "title"), "\"夜明けx\"");
    driver->undo();
    EXPECT_EQ(stored(0, "title"), "\"夜明け\"");
}

}  // namespace
