// Filling the form from BMS charts: the drop zone's click and drop, and the hint label's drop.
#include "app_fixture.h"

namespace {
const std::string TITLE_ONLY = "#TITLE \x82\xA0\x81\x60\n";  // "あ〜" in Shift_JIS
const std::string FULL_HEADER = "#TITLE Song\r\n#GENRE Trance\r\n#ARTIST Someone\r\n";
const std::string UTF8_HEADER = "#TITLE 蒼い風 (HYPER)\n#GENRE ポップ\n#ARTIST 歌い手\n";
}  // namespace

class BmsImportTest : public AppTest {
protected:
    // Fills the four fields with markers, so that untouched ones show.
    void start_with_marked_fields() {
        start();
        for (const char* key : {"title", "title_ascii", "genre", "artist"}) {
            app->form_var(key).set(std::string("old ") + key);
        }
    }
    std::vector<std::string> fields() {
        return {app->form_var("title").get(), app->form_var("title_ascii").get(), app->form_var("genre").get(),
                app->form_var("artist").get()};
    }
    // Drops `paths` on `widget` as tkdnd does: it puts the paths, as one Tcl list, in
    // place of %D in the widget's <<Drop>> binding and runs it.
    void drop(const std::string& widget, const std::vector<std::string>& paths) {
        tk::Interp& tk = app->toolkit();
        const std::vector<std::string> script = tk.split_list(tk.call({"bind", widget, "<<Drop>>"}));
        ASSERT_EQ(script.size(), 2u);
        ASSERT_EQ(script[1], "%D");
        std::vector<tk::Obj> path_words(paths.begin(), paths.end());
        tk.call({script[0], tk::Obj::list(path_words)});
    }
};

TEST_F(BmsImportTest, ClickAsksWithTheChartFiltersAndFillsWhatTheChartHas) {
    start_with_marked_fields();
    const auto chart = write_file("charts/any name.txt", TITLE_ONLY);
    dialogs.open_answers.push_back(chart.string());
    app->toolkit().call({"event", "generate", app->frame_bms_drop, "<Button-1>"});

    const auto opens = dialogs.of_kind("open");
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].title, "BMS / BME / BML を選択");
    ASSERT_EQ(opens[0].types.size(), 2u);
    EXPECT_EQ(opens[0].types[0].name, "BMS/BME/BML");
    EXPECT_EQ(opens[0].types[0].patterns, (std::vector<std::string>{"*.bms", "*.bme", "*.bml"}));
    EXPECT_EQ(opens[0].types[1].name, "すべて");
    EXPECT_EQ(opens[0].types[1].patterns, std::vector<std::string>{"*.*"});

    EXPECT_EQ(fields(), (std::vector<std::string>{"あ〜", "あ〜", "old genre", "old artist"}));
    EXPECT_EQ(app->status_var.get(), "BMS情報を読み込みました（Shift_JIS）：any name.txt");
    EXPECT_EQ(count_messages("[WARN]"), 0u);
}

TEST_F(BmsImportTest, CancelledPickChangesNothing) {
    start_with_marked_fields();
    const std::string status_before = app->status_var.get();
    app->_bms_pick_file();
    EXPECT_EQ(fields(), (std::vector<std::string>{"old title", "old title_ascii", "old genre", "old artist"}));
    EXPECT_EQ(app->status_var.get(), status_before);
}

TEST_F(BmsImportTest, DropZoneTakesTheFirstChartPathWhateverItsCase) {
    start_with_marked_fields();
    const auto text = write_file("notes.txt", FULL_HEADER);
    const auto chart = write_file("my charts/Song [A].BME", FULL_HEADER);
    const auto later = write_file("later.bms", TITLE_ONLY);
    drop(app->frame_bms_drop, {text.string(), chart.string(), later.string()});
    EXPECT_EQ(fields(), (std::vector<std::string>{"Song", "Song", "Trance", "Someone"}));
    EXPECT_EQ(app->status_var.get(), "BMS情報を読み込みました（Shift_JIS）：Song [A].BME");
}

TEST_F(BmsImportTest, DropZoneReportsAVanishedFileAndStillSetsTheStatus) {
    start_with_marked_fields();
    drop(app->frame_bms_drop, {(dir / "gone.bml").string()});
    EXPECT_EQ(fields(), (std::vector<std::string>{"old title", "old title_ascii", "old genre", "old artist"}));
    EXPECT_EQ(count_messages("[WARN] BMS parse failed: "), 1u);
    EXPECT_EQ(app->status_var.get(), "BMS情報を読み込みました（Shift_JIS）：gone.bml");
}

// Both status lines name the encoding the chart was read in.
TEST_F(BmsImportTest, Utf8ChartsFillTheFormAndBothStatusLinesSaySo) {
    start_with_marked_fields();
    drop(app->frame_bms_drop, {write_file("utf8.bms", UTF8_HEADER).string()});
    EXPECT_EQ(fields(), (std::vector<std::string>{"蒼い風 (HYPER)", "蒼い風 (HYPER)", "ポップ", "歌い手"}));
    EXPECT_EQ(app->status_var.get(), "BMS情報を読み込みました（UTF-8）：utf8.bms");

    drop(app->dnd_label, {write_file("marked.bms", "\xEF\xBB\xBF#TITLE 菫色\r\n").string()});
    EXPECT_EQ(fields(), (std::vector<std::string>{"菫色", "菫色", "ポップ", "歌い手"}));
    EXPECT_EQ(app->status_var.get(), "BMSからタイトル/ジャンル/アーティストを取り込みました（UTF-8）");
}

TEST_F(BmsImportTest, DropZoneIgnoresADropWithoutChartPaths) {
    start_with_marked_fields();
    const std::string status_before = app->status_var.get();
    drop(app->frame_bms_drop, {write_file("a.bms.txt", FULL_HEADER).string()});
    EXPECT_EQ(fields()[0], "old title");
    EXPECT_EQ(app->status_var.get(), status_before);
}

TEST_F(BmsImportTest, HintLabelTakesTheFirstExistingBmsAndWarnsOfMissingValues) {
    start_with_marked_fields();
    const auto bme = write_file("first.bme", FULL_HEADER);
    const auto chart = write_file("with space/chart.BMS", TITLE_ONLY);
    drop(app->dnd_label, {bme.string(), (dir / "gone.bms").string(), chart.string()});
    EXPECT_EQ(fields(), (std::vector<std::string>{"あ〜", "あ〜", "old genre", "old artist"}));
    const std::vector<std::string> log = log_messages();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(log.end() - 3, log.end()),
              (std::vector<std::string>{"[WARN] BMS GENRE not found: " + platform::display_path(chart),
                                        "[WARN] BMS ARTIST not found: " + platform::display_path(chart),
                                        "[STATUS] BMSからタイトル/ジャンル/アーティストを取り込みました（Shift_JIS）"}));
    EXPECT_EQ(count_messages("[WARN] BMS parse failed"), 0u);
}

TEST_F(BmsImportTest, HintLabelIgnoresOtherChartKinds) {
    start_with_marked_fields();
    const std::string status_before = app->status_var.get();
    drop(app->dnd_label, {write_file("only.bme", FULL_HEADER).string()});
    EXPECT_EQ(fields()[0], "old title");
    EXPECT_EQ(app->status_var.get(), status_before);
}

TEST_F(BmsImportTest, ImportIntoTheCurrentSongMarksItAndCommitsThroughTheForm) {
    start();
    const auto data = write_file("music_data.json", data_file_text({full_song(1000, "Old")}));
    open_data_file(data);
    ASSERT_EQ(app->_current_index, std::optional<std::size_t>(0));
    drop(app->frame_bms_drop, {write_file("new.bms", FULL_HEADER).string()});
    const json::Object& song = app->model().entries().at(0).as_object();
    EXPECT_EQ(song.find("title")->as_string(), "Song");
    EXPECT_EQ(song.find("title_ascii")->as_string(), "Song");
    EXPECT_EQ(song.find("genre")->as_string(), "Trance");
    EXPECT_EQ(song.find("artist")->as_string(), "Someone");
    EXPECT_EQ(app->model().marks(), std::set<document::SongId>{1000});
    // The list was rebuilt once, when the first assignment marked the song, before it
    // committed the new title.
    EXPECT_EQ(rows(), std::vector<std::string>{"1000  Old ●"});
}
