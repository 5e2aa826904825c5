// New, Delete and Sort by song_id.
#include "app_fixture.h"

#include "document/song_id.h"

// Each test drives the window through the driver and then checks the document and the widgets side
// by side. Rows follow the list's sort and search, while entries follow the order of the songs in
// the document, so the two indexes can differ.
class EntryCommandsTest : public AppTest {
protected:
    // Opening makes the first row of the list current, and several tests go on from there without
    // a click. That row has the lowest song_id, which need not be the first song passed in.
    void open(const std::vector<std::string>& songs) {
        start();
        const auto data = write_file("music_data.json", data_file_text(songs));
        open_data_file(data);
    }
    // `i` counts document entries, not list rows. The entry must hold a song_id, since the result
    // of `find` is used without a null check.
    std::int64_t id_at(std::size_t i) { return view().document().entries().at(i).as_object().find("song_id")->as_int64(); }
};

TEST_F(EntryCommandsTest, NewWithoutADocumentStartsAt1000AndSaveAsksForAPath) {
    start();
    driver->click_button("新規楽曲追加");
    EXPECT_EQ(rows(), std::vector<std::string>{"1000   ●"});
    EXPECT_EQ(view().current_entry(), 0u);
    EXPECT_EQ(view().field("song_id"), "1000");
    EXPECT_EQ(view().field("volume"), "100");
    EXPECT_EQ(view().status(), "新規曲を追加しました（未保存）");
    EXPECT_EQ(view().next_id_text(), "次の空き song_id: 1001");
    EXPECT_EQ(view().document().marks(), std::set<document::SongId>{1000});
    driver->save();
    EXPECT_EQ(dialogs.of_kind("save").size(), 1u);
}

// New ids follow the highest one: 41 gives 42, then 43, and 44 is offered next. The typed 90 has
// not left its field when the second New comes, so that New has to commit it into entry 1 before
// the form moves on.
TEST_F(EntryCommandsTest, NewTwiceCommitsTheFormIntoTheFirstNewEntry) {
    open({full_song(41, "a")});
    driver->click_button("新規楽曲追加");
    driver->replace("volume", "90");
    driver->click_button("新規楽曲追加");
    EXPECT_EQ(id_at(1), 42);
    EXPECT_EQ(id_at(2), 43);
    EXPECT_EQ(view().document().entries()[1].as_object().find("volume")->as_int64(), 90);
    EXPECT_EQ(selected_row(), "2");
    EXPECT_EQ(rows()[1], "42   ●");
    EXPECT_EQ(rows()[2], "43   ●");
    EXPECT_EQ(view().next_id_text(), "次の空き song_id: 44");
}

// The new song has an empty title, which "alpha" does not match. It joins the document and is
// marked under its id 2, but the form stays on entry 0.
TEST_F(EntryCommandsTest, NewHiddenBySearchSelectsNothing) {
    open({full_song(1, "alpha")});
    driver->search("alpha");
    settle();
    driver->click_button("新規楽曲追加");
    EXPECT_EQ(view().document().entries().size(), 2u);
    EXPECT_EQ(view().current_entry(), 0u);
    EXPECT_EQ(view().document().marks(), std::set<document::SongId>{2});
}

// A title of any length leaves a question that fits on the screen: the song id and the
// title are cut like every value from the file that a message quotes.
TEST_F(EntryCommandsTest, DeleteQuestionCutsALongSongIdAndTitle) {
    const std::string long_id(1000, '1');
    const std::string long_title(100000, 'T');
    open({R"({"song_id": ")" + long_id + R"(", "title": ")" + long_title + R"("})"});
    driver->click_row(0);
    dialogs.yes_no_answers.push_back(true);
    driver->click_button("曲データの削除");
    ASSERT_EQ(dialogs.of_kind("yesno").size(), 1u);
    // Both values are cut to 200 characters: 199 of their own and the ellipsis.
    EXPECT_EQ(dialogs.of_kind("yesno")[0].text, "songID（" + std::string(199, '1') + "…）のデータを削除しますか？\n『" +
                                                     std::string(199, 'T') + "…』");
    EXPECT_TRUE(view().document().entries().empty());
}

TEST_F(EntryCommandsTest, DeleteAsksAndRemovesTheSelectedSong) {
    open({full_song(1, "a"), R"({"song_id": "0100", "title": "消す曲"})", full_song(3, "c")});
    // By title the song to delete is row 2 but still entry 1, so a mix-up of the two indexes would
    // delete song 3.
    driver->choose_sort_mode("title_asc");
    settle();
    driver->click_row(2);  // titles a, c, 消す曲
    // The answer is queued before the click because the question is asked during it.
    dialogs.yes_no_answers.push_back(false);
    driver->click_button("曲データの削除");
    ASSERT_EQ(dialogs.of_kind("yesno").size(), 1u);
    EXPECT_EQ(dialogs.of_kind("yesno")[0].title, "確認");
    EXPECT_EQ(dialogs.of_kind("yesno")[0].text, "songID（0100）のデータを削除しますか？\n『消す曲』");
    EXPECT_EQ(view().document().entries().size(), 3u);

    driver->click_row(2);
    dialogs.yes_no_answers.push_back(true);
    driver->click_button("曲データの削除");
    EXPECT_EQ(view().document().entries().size(), 2u);
    EXPECT_EQ(view().status(), "1曲を削除しました");
    // A deletion leaves the mark -1 rather than the deleted song's id, 100.
    EXPECT_EQ(view().document().marks(), std::set<document::SongId>{-1});
    // The row that took the deleted song's place, the last one here, is chosen at once.
    EXPECT_EQ(view().selected_row(), 1u);
    EXPECT_EQ(view().current_entry(), 1u);
    EXPECT_EQ(view().field("title"), "c");
}

TEST_F(EntryCommandsTest, DeleteWithoutASelectedRowDoesNothing) {
    open({full_song(1, "a")});
    driver->search("no such song");  // no row, none selected
    driver->settle();
    // Delete goes by the selected row, not by the song still in the form.
    driver->click_button("曲データの削除");
    EXPECT_TRUE(dialogs.of_kind("yesno").empty());
    EXPECT_EQ(view().document().entries().size(), 1u);
}

TEST_F(EntryCommandsTest, DeleteOfTheOnlySongLeavesTheFormDetached) {
    open({full_song(5, "only")});
    dialogs.yes_no_answers.push_back(true);
    driver->click_button("曲データの削除");
    settle();
    EXPECT_TRUE(rows().empty());
    // With no songs left, numbering starts again at 1000 rather than going on from 5 to 6.
    EXPECT_EQ(view().next_id_text(), "次の空き song_id: 1000");
    driver->type("title", "x");
    EXPECT_TRUE(view().document().entries().empty());
}

TEST_F(EntryCommandsTest, SortByIdIsStableAndKeepsTheMarks) {
    open({full_song(3, "c"), R"({"title": "no id"})", full_song(1, "first one"), R"({"song_id": "1", "title": "b"})"});
    driver->click_row(3);  // song 3, the last in song id order
    driver->replace("volume", "90");
    driver->leave_field();
    driver->click_button("song_idで並び替え");
    // The missing id sorts as 0, and the number 1 and the text "1" are equal, so "first one" stays
    // ahead of "b" as in the file.
    EXPECT_EQ(stored(0, "title"), "no id");
    EXPECT_EQ(stored(1, "title"), "first one");
    EXPECT_EQ(stored(2, "title"), "b");
    EXPECT_EQ(stored(3, "title"), "c");
    // Song 3 stays current, and in view, at its new place. Song 0 (no id) was current
    // first, only looked at: it keeps its stored values, and no mark.
    EXPECT_EQ(view().current_entry(), 3u);
    EXPECT_EQ(view().field("title"), "c");
    EXPECT_EQ(view().document().marks(), (std::set<document::SongId>{3}));
    EXPECT_EQ(view().status(), "song_idで並び替えました");
    EXPECT_EQ(log_messages().back(), "[INFO] sort by song_id");
}

