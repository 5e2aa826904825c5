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
        driver->search(search);
        settle();
        return rows();
    }
    // The song each row stands for, as a click on the row shows it in the form:
    // "{song_id}  {title}".
    std::vector<std::string> songs_behind_rows() {
        std::vector<std::string> songs;
        for (std::size_t row = 0; row < rows().size(); ++row) {
            driver->click_row(row);
            songs.push_back(view().field("song_id") + "  " + view().field("title"));
        }
        return songs;
    }
    int opened_ = 0;
};

TEST_F(ListCacheTest, EditsShowInRowsAndSearches) {
    start();
    open({full_song(1, "alpha"), full_song(2, "beta")});
    driver->type("title", "x");
    driver->replace("song_id", "7");
    driver->leave_field();
    EXPECT_EQ(rows_found_by("alphax"), std::vector<std::string>{"7  alphax ●"});
    EXPECT_EQ(rows_found_by(""), (std::vector<std::string>{"2  beta", "7  alphax ●"}));
    EXPECT_EQ(songs_behind_rows(), (std::vector<std::string>{"2  beta", "7  alphax"}));
}

TEST_F(ListCacheTest, NewSortAndDeleteShowInRowsAndSearches) {
    start();
    open({full_song(3, "c"), full_song(1, "a"), full_song(2, "b")});
    driver->click_button("新規楽曲追加");
    EXPECT_EQ(rows_found_by("4"), std::vector<std::string>{"4   ●"});

    // Sort by song_id moves the entries: each row must stand for its entry's new place.
    driver->click_button("song_idで並び替え");
    EXPECT_EQ(rows_found_by(""), (std::vector<std::string>{"1  a", "2  b", "3  c", "4   ●"}));
    EXPECT_EQ(songs_behind_rows(), (std::vector<std::string>{"1  a", "2  b", "3  c", "4  "}));
    EXPECT_EQ(rows_found_by("b"), std::vector<std::string>{"2  b"});
    EXPECT_EQ(songs_behind_rows(), std::vector<std::string>{"2  b"});

    // Deleting the first entry moves every later one up by one.
    driver->search("");
    settle();
    dialogs.yes_no_answers.push_back(true);
    driver->click_button("曲データの削除");  // row 0, song 1, selected by the rebuild
    settle();
    EXPECT_EQ(rows(), (std::vector<std::string>{"2  b", "3  c", "4   ●"}));
    EXPECT_EQ(songs_behind_rows(), (std::vector<std::string>{"2  b", "3  c", "4  "}));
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
    const std::string list = view().list_box();
    driver->press_in(list, "Down");
    driver->press_in(list, "Down");
    ASSERT_EQ(selected_row(), "2");
    driver->type("title", "x");  // marks the third row, which stays selected
    EXPECT_EQ(rows(), (std::vector<std::string>{"1  a", "2  b", "3  cx ●", "4  d"}));
    EXPECT_EQ(selected_row(), "2");
    driver->press_in(list, "Down");
    EXPECT_EQ(selected_row(), "3");
    EXPECT_EQ(rows_found_by("c"), std::vector<std::string>{"3  cx ●"});
    EXPECT_EQ(rows_found_by(""), (std::vector<std::string>{"1  a", "2  b", "3  cx ●", "4  d"}));
    driver->save();  // the mark goes from the third row
    EXPECT_EQ(rows(), (std::vector<std::string>{"1  a", "2  b", "3  cx", "4  d"}));
    EXPECT_EQ(view().rows_in_view(), rows());
}
