// The problem list: its count beside the next-id label, its window, one click from a row
// to the song and the field, and rows that follow every change.
#include <string>
#include <vector>

#include "app_fixture.h"

namespace {

class ProblemsWindowTest : public AppTest {
protected:
    void open_songs() {
        start();
        data = write_file("music_data.json",
                          data_file_text({full_song(1000, "夜明け"), full_song(1001, "桜色", {{"SPA_level", json::Value(150)}}),
                                          full_song(1001, "重複"), full_song(1003, "")}));
        open_data_file(data);
    }
    std::string problems_button() { return view().toolkit().call({view().problems_button(), "cget", "-text"}); }
    std::filesystem::path data;
};

TEST_F(ProblemsWindowTest, TheWindowListsEveryProblemAndGoesToIt) {
    open_songs();
    EXPECT_EQ(problems_button(), "問題 4");
    driver->choose_menu("編集", "問題の一覧");
    const std::vector<std::string> rows = view().problem_rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_TRUE(rows[0].starts_with("1001\t桜色\tsong_id\t")) << rows[0];
    EXPECT_TRUE(rows[1].starts_with("1001\t桜色\tSPA_level\t")) << rows[1];
    EXPECT_TRUE(rows[2].starts_with("1001\t重複\tsong_id\t")) << rows[2];
    EXPECT_TRUE(rows[3].starts_with("1003\t\ttitle\t")) << rows[3];

    // A search hides the song: going to it empties the search and focuses the field.
    driver->search("夜明け");
    driver->settle();
    driver->choose_problem_row(1);
    EXPECT_EQ(view().search_text(), "");
    EXPECT_EQ(view().current_entry(), 1u);
    EXPECT_EQ(view().toolkit().call({"focus"}), view().field_widget("SPA_level"));
    EXPECT_EQ(view().selected_row(), 1u);
}

TEST_F(ProblemsWindowTest, TheRowsFollowEveryChange) {
    open_songs();
    driver->choose_menu("編集", "問題の一覧");
    driver->click_row(3);
    driver->type("title", "題");
    EXPECT_EQ(view().problem_rows().size(), 3u);
    EXPECT_EQ(problems_button(), "問題 3");
    driver->click_row(2);
    driver->replace("song_id", "1002");
    driver->leave_field();
    EXPECT_EQ(view().problem_rows().size(), 1u);
    driver->undo();
    EXPECT_EQ(view().problem_rows().size(), 3u);
}

}  // namespace
