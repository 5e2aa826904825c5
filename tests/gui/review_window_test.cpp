// The review of what Save would change: added, deleted and changed songs with their old
// and new values, against the file as it is on disk, from the menu and from the questions.
#include <fstream>
#include <string>

#include "app_fixture.h"

namespace {

class ReviewWindowTest : public AppTest {
protected:
    void open_songs() {
        start();
        data = write_file("music_data.json",
                          data_file_text({full_song(1000, "夜明け", {{"texture_title", json::Value(7)}}),
                                          full_song(1001, "桜色"), full_song(1002, "雷鳴")}));
        open_data_file(data);
    }
    bool shows(const std::string& line) { return view().review_text().find(line) != std::string::npos; }
    std::filesystem::path data;
};

TEST_F(ReviewWindowTest, ShowsAddedDeletedAndChangedSongsWithEveryKey) {
    open_songs();
    driver->type("title", "!");  // the whole form: texture_title, which the form does not show, too
    driver->click_row(1);
    dialogs.yes_no_answers.push_back(true);
    driver->click_button("曲データの削除");
    driver->click_button("新規楽曲追加");
    driver->choose_menu("編集", "変更の確認");
    EXPECT_TRUE(view().review_text().starts_with("追加 1 曲、削除 1 曲、変更 1 曲")) << view().review_text();
    EXPECT_TRUE(shows("変更: song_id 1000 「夜明け!」"));
    EXPECT_TRUE(shows("    title: 夜明け → 夜明け!"));
    EXPECT_TRUE(shows("    texture_title: 7 → 0"));
    EXPECT_TRUE(shows("削除: song_id 1001 「桜色」"));
    EXPECT_TRUE(shows("追加: song_id 1003"));

    // Its button saves, and the review then has nothing left to show.
    driver->click_button("保存");
    EXPECT_TRUE(view().review_text().starts_with("曲の変更はありません")) << view().review_text();
    EXPECT_NE(read_file(data).find("夜明け!"), std::string::npos);
}

// The question about unsaved changes offers the review, which stops what asked.
TEST_F(ReviewWindowTest, TheUnsavedChangesQuestionOffersTheReview) {
    open_songs();
    driver->type("title", "!");
    dialogs.choice_answers.push_back(2);  // 変更を確認
    driver->choose_menu("ファイル", "終了");
    const auto questions = dialogs.of_kind("choice");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].buttons, (std::vector<std::string>{"保存する", "保存しない", "変更を確認", "キャンセル"}));
    EXPECT_TRUE(view().toolkit().main_window_exists());
    EXPECT_TRUE(shows("    title: 夜明け → 夜明け!"));
}

// Where another program changed the file, the question before Save offers the same
// review, against the file as that program left it.
TEST_F(ReviewWindowTest, AFileChangedByAnotherProgramCanBeReviewedBeforeItIsOverwritten) {
    open_songs();
    driver->type("title", "!");
    write_file("music_data.json", data_file_text({full_song(1000, "夜明け"), full_song(1001, "他のプログラム"),
                                                  full_song(1002, "雷鳴")}));
    dialogs.choice_answers.push_back(1);  // 変更を確認
    driver->save();
    const auto questions = dialogs.of_kind("choice");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].buttons, (std::vector<std::string>{"上書きする", "変更を確認", "キャンセル"}));
    EXPECT_NE(read_file(data).find("他のプログラム"), std::string::npos);  // not overwritten
    EXPECT_TRUE(shows("    title: 他のプログラム → 桜色"));
    EXPECT_TRUE(shows("    title: 夜明け → 夜明け!"));
}

}  // namespace
