// The list tells the truth and keeps the user's place: rows and marks current after every
// change, the title bar's mark in agreement with them, the next free id always the one New
// would give, and the selection and the view where the user left them.
#include <string>
#include <vector>

#include "app_fixture.h"

namespace {

class ListTruthTest : public AppTest {
protected:
    static constexpr std::size_t SONGS = 120;

    // Songs 1000 to 1119, listed in that order; far more than the list box shows.
    void open_long_list() {
        start();
        std::vector<std::string> songs;
        for (std::size_t i = 0; i < SONGS; ++i) songs.push_back(full_song(1000 + static_cast<int>(i), "song " + std::to_string(i)));
        data = write_file("music_data.json", data_file_text(songs));
        open_data_file(data);
        driver->update();
    }
    bool in_view(std::size_t row) {
        const std::size_t first = view().first_row_in_view();
        return row >= first && row - first < view().visible_rows();
    }
    bool title_marked() { return view().title().starts_with("● "); }
    std::filesystem::path data;
};

TEST_F(ListTruthTest, RowsShowEveryChangeAtOnce) {
    open_long_list();
    driver->click_row(3);
    driver->replace("song_id", "500");
    driver->leave_field();
    driver->type("title", "!");
    EXPECT_EQ(view().rows()[3], "500  song 3! ●");
    EXPECT_EQ(view().next_id_text(), "次の空き song_id: 1120");

    driver->click_row(5);
    driver->replace("SPA_level", "9");
    driver->leave_field();
    EXPECT_EQ(view().rows()[5], "1005  song 5 ●");
    EXPECT_TRUE(title_marked());

    // The last song's id changed: the next free id is the one New gives now.
    driver->click_row(SONGS - 1);
    driver->replace("song_id", "7");
    driver->leave_field();
    EXPECT_EQ(view().next_id_text(), "次の空き song_id: 1119");
    driver->click_button("新規楽曲追加");
    EXPECT_EQ(view().field("song_id"), "1119");
    driver->type("title", "new");
    const std::vector<std::string> rows = view().rows();
    EXPECT_EQ(rows[*view().selected_row()], "1119  new ●");
}

// Typing back to the saved text takes the row's mark and the title bar's away together.
TEST_F(ListTruthTest, TheRowsMarksAndTheTitleBarAgree) {
    open_long_list();
    driver->click_row(2);
    driver->type("title", "x");
    EXPECT_EQ(view().rows()[2], "1002  song 2x ●");
    EXPECT_TRUE(title_marked());
    driver->press("BackSpace");
    EXPECT_EQ(view().rows()[2], "1002  song 2");
    EXPECT_FALSE(title_marked());
    driver->type("title", "y");
    driver->save();
    EXPECT_EQ(view().rows()[2], "1002  song 2y");
    EXPECT_FALSE(title_marked());
}

TEST_F(ListTruthTest, TheUserKeepsTheirPlace) {
    open_long_list();
    driver->click_row(90);
    const std::size_t first = view().first_row_in_view();
    driver->type("title", "a");
    EXPECT_EQ(view().first_row_in_view(), first);  // typing never moves the list
    EXPECT_EQ(view().selected_row(), 90u);
    driver->save();
    driver->wait(300);
    EXPECT_EQ(view().selected_row(), 90u);  // Save keeps the song selected and in view
    EXPECT_EQ(view().current_entry(), 90u);
    EXPECT_TRUE(in_view(90));

    dialogs.yes_no_answers.push_back(true);
    driver->click_button("曲データの削除");
    driver->wait(300);
    EXPECT_EQ(view().selected_row(), 90u);  // the song that took the deleted one's place
    EXPECT_EQ(view().field("song_id"), "1091");
    EXPECT_TRUE(in_view(90));

    driver->replace("song_id", "1");
    driver->leave_field();
    driver->click_button("song_idで並び替え");
    EXPECT_EQ(view().selected_row(), 0u);  // the song sorted first, current and in view
    EXPECT_EQ(view().field("song_id"), "1");
    EXPECT_TRUE(in_view(0));
    driver->undo();
    EXPECT_EQ(view().field("song_id"), "1");
    EXPECT_TRUE(in_view(*view().selected_row()));
}

}  // namespace
