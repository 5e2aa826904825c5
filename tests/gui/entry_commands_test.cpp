// New, Delete and Sort by song_id.
#include "app_fixture.h"

#include "document/song_id.h"

class EntryCommandsTest : public AppTest {
protected:
    void open(const std::vector<std::string>& songs, const std::string& search = "") {
        start();
        app->search_var.set(search);
        settle();
        const auto data = write_file("music_data.json", data_file_text(songs));
        open_data_file(data);
    }
    std::int64_t id_at(std::size_t i) { return app->model().entries().at(i).as_object().find("song_id")->as_int64(); }
};

TEST_F(EntryCommandsTest, NewWithoutADocumentStartsAt1000AndSaveAsksForAPath) {
    start();
    app->cmd_new();
    EXPECT_EQ(rows(), std::vector<std::string>{"1000   ●"});
    EXPECT_EQ(app->_current_index, 0u);
    EXPECT_EQ(app->form_var("song_id").get(), "1000");
    EXPECT_EQ(app->form_var("volume").get(), "100");
    EXPECT_EQ(app->status_var.get(), "新規曲を追加しました（未保存）");
    EXPECT_EQ(widget_text(app->next_id_label), "次の空き song_id: 1001");
    EXPECT_EQ(app->model().marks(), std::set<document::SongId>{1000});
    app->cmd_save();
    EXPECT_EQ(dialogs.of_kind("save").size(), 1u);
}

TEST_F(EntryCommandsTest, NewTwiceCommitsTheFormIntoTheFirstNewEntry) {
    open({full_song(41, "a")});
    app->cmd_new();
    app->form_var("volume").set("90");
    app->cmd_new();
    EXPECT_EQ(id_at(1), 42);
    EXPECT_EQ(id_at(2), 43);
    EXPECT_EQ(app->model().entries()[1].as_object().find("volume")->as_int64(), 90);
    EXPECT_EQ(selected_row(), "2");
    EXPECT_EQ(rows()[1], "42   ●");
    EXPECT_EQ(rows()[2], "43   ●");
    EXPECT_EQ(widget_text(app->next_id_label), "次の空き song_id: 44");
}

TEST_F(EntryCommandsTest, NewHiddenBySearchSelectsNothing) {
    open({full_song(1, "alpha")});
    app->search_var.set("alpha");
    settle();
    app->cmd_new();
    EXPECT_EQ(app->model().entries().size(), 2u);
    EXPECT_EQ(app->_current_index, 0u);
    EXPECT_EQ(app->model().marks(), std::set<document::SongId>{2});
}

// A title of any length leaves a question that fits on the screen: the song id and the
// title are cut like every value from the file that a message quotes.
TEST_F(EntryCommandsTest, DeleteQuestionCutsALongSongIdAndTitle) {
    const std::string long_id(1000, '1');
    const std::string long_title(100000, 'T');
    open({R"({"song_id": ")" + long_id + R"(", "title": ")" + long_title + R"("})"});
    select_row(0);
    dialogs.yes_no_answers.push_back(true);
    app->cmd_delete();
    ASSERT_EQ(dialogs.of_kind("yesno").size(), 1u);
    EXPECT_EQ(dialogs.of_kind("yesno")[0].text, "songID（" + std::string(199, '1') + "…）のデータを削除しますか？\n『" +
                                                     std::string(199, 'T') + "…』");
    EXPECT_TRUE(app->model().entries().empty());
}

TEST_F(EntryCommandsTest, DeleteAsksAndRemovesTheSelectedSong) {
    open({full_song(1, "a"), R"({"song_id": "0100", "title": "消す曲"})", full_song(3, "c")});
    app->toolkit().call({".top.sort", "set", "title_asc"});
    app->toolkit().call({"event", "generate", ".top.sort", "<<ComboboxSelected>>"});
    settle();
    select_row(2);  // titles a, c, 消す曲
    dialogs.yes_no_answers.push_back(false);
    app->cmd_delete();
    ASSERT_EQ(dialogs.of_kind("yesno").size(), 1u);
    EXPECT_EQ(dialogs.of_kind("yesno")[0].title, "確認");
    EXPECT_EQ(dialogs.of_kind("yesno")[0].text, "songID（0100）のデータを削除しますか？\n『消す曲』");
    EXPECT_EQ(app->model().entries().size(), 3u);

    select_row(2);
    dialogs.yes_no_answers.push_back(true);
    app->cmd_delete();
    EXPECT_EQ(app->model().entries().size(), 2u);
    EXPECT_FALSE(app->_current_index);
    EXPECT_EQ(app->status_var.get(), "1曲を削除しました");
    EXPECT_EQ(app->model().marks(), std::set<document::SongId>{-1});
    settle();
    EXPECT_EQ(app->_current_index, 0u);
}

TEST_F(EntryCommandsTest, DeleteWithoutASelectedRowDoesNothing) {
    open({full_song(1, "a")});
    type_into(app->e_title, "x");  // the preserving rebuild leaves no row selected
    app->cmd_delete();
    EXPECT_TRUE(dialogs.of_kind("yesno").empty());
    EXPECT_EQ(app->model().entries().size(), 1u);
}

TEST_F(EntryCommandsTest, DeleteOfTheOnlySongLeavesTheFormDetached) {
    open({full_song(5, "only")});
    dialogs.yes_no_answers.push_back(true);
    app->cmd_delete();
    settle();
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(widget_text(app->next_id_label), "次の空き song_id: 1000");
    type_into(app->e_title, "x");
    EXPECT_TRUE(app->model().entries().empty());
}

// The rows were built while the search hid an id that does not convert; once the search
// shows it, every rebuild fails. A Delete then must not leave rows that map past the
// shortened document: selecting one would read an entry that no longer exists.
TEST_F(EntryCommandsTest, DeleteWhoseRebuildFailsLeavesNoRowWithoutItsEntry) {
    open({R"({"song_id": "zz", "title": "hidden"})", full_song(1, "keep one"), full_song(2, "keep two")}, "keep");
    app->search_var.set("");  // this rebuild fails too and leaves the rows as they were
    ASSERT_EQ(rows(), (std::vector<std::string>{"1  keep one", "2  keep two"}));
    select_row(1);
    dialogs.yes_no_answers.push_back(true);
    EXPECT_THROW(app->cmd_delete(), document::SongIdError);
    ASSERT_EQ(app->model().entries().size(), 2u);
    EXPECT_EQ(rows().size(), app->filtered_indices.size());
    for (const std::size_t index : app->filtered_indices) EXPECT_LT(index, app->model().entries().size());
    for (std::size_t row = 0; row < rows().size(); ++row) select_row(static_cast<int>(row));
    settle();
}

TEST_F(EntryCommandsTest, SortByIdIsStableAndKeepsTheMarks) {
    open({full_song(3, "c"), R"({"title": "no id"})", full_song(1, "first one"), R"({"song_id": "1", "title": "b"})"});
    select_row(3);  // song 3, the last in song id order
    app->form_var("volume").set("90");
    app->auto_save_current();
    app->cmd_sort_by_id();
    EXPECT_EQ(app->model().entries()[0].as_object().find("title")->as_string(), "no id");
    EXPECT_EQ(app->model().entries()[1].as_object().find("title")->as_string(), "first one");
    EXPECT_EQ(app->model().entries()[2].as_object().find("title")->as_string(), "b");
    EXPECT_EQ(app->model().entries()[3].as_object().find("title")->as_string(), "c");
    EXPECT_FALSE(app->_current_index);
    // Song 0 (no id) was current first: leaving it set its missing keys.
    EXPECT_EQ(app->model().marks(), (std::set<document::SongId>{0, 3}));
    EXPECT_EQ(app->status_var.get(), "song_idで並び替えました");
    EXPECT_EQ(log_messages().back(), "[INFO] sort by song_id");
}

TEST_F(EntryCommandsTest, SortByIdWithABadIdChangesNothing) {
    // The search hides the song whose id does not convert; the load's next-id label fails.
    open({full_song(3, "c"), R"({"song_id": "x1", "title": "bad"})"}, "c");
    dialogs.calls.clear();
    app->cmd_sort_by_id();
    EXPECT_EQ(app->model().entries()[1].as_object().find("title")->as_string(), "bad");
    const auto errors = dialogs.of_kind("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text.rfind("並び替えに失敗しました。\n", 0), 0u);
    EXPECT_EQ(count_messages("[ERROR] sort_by_id failed: "), 1u);
    EXPECT_EQ(app->_current_index, 0u);
}
