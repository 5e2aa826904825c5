// Songs added from several charts at once: through the ファイル menu's dialog and dropped
// on the song list, each a new song under the next free id, all one step of the history,
// with a report of the charts that lacked something.
#include <string>
#include <vector>

#include "app_fixture.h"

namespace {

class SongsFromChartsTest : public AppTest {
protected:
    void open_songs() {
        start();
        data = write_file("music_data.json", data_file_text({full_song(1000, "夜明け"), full_song(1001, "桜色")}));
        open_data_file(data);
    }
    std::vector<std::string> charts() {
        return {platform::utf8_from_path(write_file("charts/a.bms", "#TITLE Alpha\r\n#GENRE G1\r\n#ARTIST A1\r\n")),
                platform::utf8_from_path(write_file("charts/b.bme", "#TITLE Beta\r\n#GENRE G2\r\n")),
                platform::utf8_from_path(write_file("charts/c.bml", "#TITLE \x87\x40\x82\xA0\r\n#GENRE G3\r\n#ARTIST A3\r\n")),
                platform::utf8_from_path(dir / "charts" / "gone.bms")};
    }
    std::string stored(std::size_t entry, const char* key) {
        const json::Value* value = view().document().entries().at(entry).as_object().find(key);
        return value == nullptr ? "<missing>" : std::string(value->as_string());
    }
    std::filesystem::path data;
};

TEST_F(SongsFromChartsTest, TheMenuAddsEveryChartAsOneStepAndReportsWhatWasMissing) {
    open_songs();
    dialogs.open_several_answers.push_back(charts());
    driver->choose_menu("ファイル", "BMSから曲を追加…");
    ASSERT_EQ(view().document().entries().size(), 5u);
    EXPECT_EQ(view().rows(), (std::vector<std::string>{"1000  夜明け", "1001  桜色", "1002  Alpha ●", "1003  Beta ●",
                                                       "1004  ①あ ●"}));
    EXPECT_EQ(stored(2, "title_ascii"), "Alpha");
    EXPECT_EQ(stored(2, "genre"), "G1");
    EXPECT_EQ(stored(3, "artist"), "");
    EXPECT_EQ(view().status(), "BMSから 3 曲を追加しました（項目が欠けたもの 1 件）。読めなかった 1 件は追加していません");
    const auto reports = dialogs.of_kind("info");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].text.find("b.bme：ARTIST がありません"), std::string::npos) << reports[0].text;
    EXPECT_NE(reports[0].text.find("gone.bms：読めませんでした"), std::string::npos) << reports[0].text;
    EXPECT_EQ(view().menu_entry("編集", "元に戻す").label, "元に戻す: BMSから 3 曲を追加");
    EXPECT_EQ(view().next_id_text(), "次の空き song_id: 1005");

    // One Ctrl+Z takes them all back.
    driver->focus(view().list_box());
    driver->undo();
    EXPECT_EQ(view().rows(), (std::vector<std::string>{"1000  夜明け", "1001  桜色"}));
    EXPECT_EQ(view().title(), "music_data.json - ぽるてりか");
}

// Charts that all read well add their songs without a report.
TEST_F(SongsFromChartsTest, NoReportWhenEveryChartHadEverything) {
    open_songs();
    dialogs.open_several_answers.push_back({charts()[0]});
    driver->choose_menu("ファイル", "BMSから曲を追加…");
    EXPECT_TRUE(dialogs.of_kind("info").empty());
    EXPECT_EQ(view().status(), "BMSから 1 曲を追加しました");
}

}  // namespace
