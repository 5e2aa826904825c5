// The entry list keeps what it worked out from each entry; every way an entry changes
// must show in the rows, in what a search finds and in which entry a row stands for.
#include "app_fixture.h"

class ListCacheTest : public AppTest {
protected:
    void open(const std::vector<std::string>& songs) {
        const auto data = write_file("music_data_" + std::to_string(opened_++) + ".json", data_file_text(songs));
        open_data_file(data);
    }
    std::vector<std::string> rows_found_by(const std::string& search) {
        app->search_var.set(search);
        settle();
        return rows();
    }
    int opened_ = 0;
};

TEST_F(ListCacheTest, EditsShowInRowsAndSearches) {
    start();
    open({full_song(1, "alpha"), full_song(2, "beta")});
    type_into(app->e_title, "x");
    app->form_var("song_id").set("7");
    app->auto_save_current();
    EXPECT_EQ(rows_found_by("alphax"), std::vector<std::string>{"7  alphax ●"});
    EXPECT_EQ(rows_found_by(""), (std::vector<std::string>{"2  beta", "7  alphax ●"}));
    EXPECT_EQ(app->filtered_indices, (std::vector<std::size_t>{1, 0}));
}

TEST_F(ListCacheTest, NewSortAndDeleteShowInRowsAndSearches) {
    start();
    open({full_song(3, "c"), full_song(1, "a"), full_song(2, "b")});
    app->cmd_new();
    EXPECT_EQ(rows_found_by("4"), std::vector<std::string>{"4   ●"});

    // Sort by song_id moves the entries: each row must stand for its entry's new place.
    app->cmd_sort_by_id();
    EXPECT_EQ(rows_found_by(""), (std::vector<std::string>{"1  a", "2  b", "3  c", "4   ●"}));
    EXPECT_EQ(app->filtered_indices, (std::vector<std::size_t>{0, 1, 2, 3}));
    EXPECT_EQ(rows_found_by("b"), std::vector<std::string>{"2  b"});
    EXPECT_EQ(app->filtered_indices, std::vector<std::size_t>{1});

    // Deleting the first entry moves every later one up by one.
    app->search_var.set("");
    settle();
    dialogs.yes_no_answers.push_back(true);
    app->cmd_delete();  // row 0, song 1, selected by the rebuild
    settle();
    EXPECT_EQ(rows(), (std::vector<std::string>{"2  b", "3  c", "4   ●"}));
    EXPECT_EQ(app->filtered_indices, (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(rows_found_by("a"), std::vector<std::string>{});
}

TEST_F(ListCacheTest, ALoadReplacesEverythingTheListKept) {
    start();
    open({full_song(1, "old")});
    EXPECT_EQ(rows_found_by("old"), std::vector<std::string>{"1  old"});
    open({full_song(1, "new")});
    EXPECT_EQ(rows(), std::vector<std::string>{});  // the search text stays
    EXPECT_EQ(rows_found_by("new"), std::vector<std::string>{"1  new"});
}

// A rebuild hands the list box only the rows in view: the whole list must still be
// exactly the rebuilt rows, and the keys move on from the row last selected.
TEST_F(ListCacheTest, ARebuildKeepsTheRowsExactAndTheKeysWhereTheyWere) {
    start();
    open({full_song(1, "a"), full_song(2, "b"), full_song(3, "c"), full_song(4, "d")});
    tk::Interp& tk = app->toolkit();
    tk.call({"focus", "-force", app->listbox});
    tk.call({"update"});
    tk.call({"event", "generate", app->listbox, "<Key-Down>"});
    tk.call({"event", "generate", app->listbox, "<Key-Down>"});
    ASSERT_EQ(selected_row(), "2");
    type_into(app->e_title, "x");  // marks the third row
    EXPECT_EQ(rows(), (std::vector<std::string>{"1  a", "2  b", "3  c ●", "4  d"}));
    EXPECT_EQ(selected_row(), "");
    tk.call({"event", "generate", app->listbox, "<Key-Down>"});
    EXPECT_EQ(selected_row(), "3");
    EXPECT_EQ(rows_found_by("c"), std::vector<std::string>{"3  cx ●"});
    EXPECT_EQ(rows_found_by(""), (std::vector<std::string>{"1  a", "2  b", "3  cx ●", "4  d"}));
    app->cmd_save();  // the mark goes from the third row
    EXPECT_EQ(rows(), (std::vector<std::string>{"1  a", "2  b", "3  cx", "4  d"}));
    EXPECT_EQ(tk.call_list({app->listbox, "get", 0, "end"}), rows());
}
