// An Open that fails changes nothing: the document, its path, the list, the form, the
// title and the status line stay as they were, and the error names the song.
#include <string>

#include "app_fixture.h"

namespace {

class FailedOpenTest : public AppTest {};

TEST_F(FailedOpenTest, AFileWithASongIdThatDoesNotConvertLeavesEverythingAsItWas) {
    start();
    const auto data = write_file("music_data.json", data_file_text({full_song(1000, "夜明け"), full_song(1001, "桜色")}));
    open_data_file(data);
    driver->click_row(1);
    driver->type("title", "!");
    const std::vector<std::string> rows = view().rows();
    const std::string title = view().title();
    const std::string status = view().status();

    const auto bad = write_file("bad.json", data_file_text({full_song(1, "a"), full_song(2, "b"),
                                                            R"({"song_id": "abc", "title": "月影ワルツ"})"}));
    dialogs.choice_answers.push_back(1);  // 保存しない: the question about unsaved changes
    open_data_file(bad);
    const auto errors = dialogs.of_kind("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "JSONの読み込みに失敗しました。\n3 曲目（song_id「abc」、タイトル「月影ワルツ」）：song_id を整数に変換できません: 'abc'");
    EXPECT_EQ(view().document_path(), data);
    EXPECT_EQ(view().rows(), rows);
    EXPECT_EQ(view().title(), title);
    EXPECT_EQ(view().status(), status);
    EXPECT_EQ(view().current_entry(), 1u);
    EXPECT_EQ(view().field("title"), "桜色!");
    // The document is still the one to save.
    driver->save();
    EXPECT_NE(read_file(data).find("桜色!"), std::string::npos);
}

}  // namespace
