// Filling the form from BMS charts: the drop zone's click and drop, and the hint label's drop.
#include "app_fixture.h"

namespace {
// The bytes are not valid UTF-8, since 0x82 cannot begin a character there, and the tests expect
// the status line to say Shift_JIS. GENRE and ARTIST are left out so that fields without a value
// in the chart can be checked.
const std::string TITLE_ONLY = "#TITLE \x82\xA0\x81\x60\n";  // "あ〜" in Shift_JIS
// Pure ASCII reads the same in UTF-8 and in Shift_JIS; the import is expected to report Shift_JIS
// for it.
const std::string FULL_HEADER = "#TITLE Song\r\n#GENRE Trance\r\n#ARTIST Someone\r\n";
const std::string UTF8_HEADER = "#TITLE 蒼い風 (HYPER)\n#GENRE ポップ\n#ARTIST 歌い手\n";
// fields() returns its values in this order, and the expected lists are compared by position. The
// charts have no value of their own for title_ascii: the imports below are expected to put TITLE
// into both title fields.
const char* const CHART_FIELDS[] = {"title", "title_ascii", "genre", "artist"};
}  // namespace

class BmsImportTest : public AppTest {
protected:
    // Fills the four fields with markers, so that untouched ones show.
    void start_with_marked_fields() {
        start();
        for (const char* key : CHART_FIELDS) driver->replace(key, std::string("old ") + key);
    }
    std::vector<std::string> fields() {
        std::vector<std::string> shown;
        for (const char* key : CHART_FIELDS) shown.push_back(view().field(key));
        return shown;
    }
    // Clicks the drop zone, which asks for a chart; the dialog answers `chart`, or is
    // cancelled when `chart` is empty.
    void pick(const std::filesystem::path& chart) {
        // The answer is queued before the click, because the dialog is answered while the click is
        // being handled.
        if (!chart.empty()) dialogs.open_answers.push_back(chart.string());
        driver->click(view().drop_zone());
    }
    void drop(const std::string& widget, const std::vector<std::string>& paths) { driver->drop_files(widget, paths); }
};

TEST_F(BmsImportTest, ClickAsksWithTheChartFiltersAndFillsWhatTheChartHas) {
    start_with_marked_fields();
    // The .txt name shows that the dialog's filters do not limit what a picked file may be called:
    // its header is read all the same.
    const auto chart = write_file("charts/any name.txt", TITLE_ONLY);
    pick(chart);

    const auto opens = dialogs.of_kind("open");
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].title, "BMS / BME / BML を選択");
    ASSERT_EQ(opens[0].types.size(), 2u);
    EXPECT_EQ(opens[0].types[0].name, "BMS/BME/BML");
    EXPECT_EQ(opens[0].types[0].patterns, (std::vector<std::string>{"*.bms", "*.bme", "*.bml"}));
    EXPECT_EQ(opens[0].types[1].name, "すべて");
    EXPECT_EQ(opens[0].types[1].patterns, std::vector<std::string>{"*.*"});

    EXPECT_EQ(fields(), (std::vector<std::string>{"あ〜", "あ〜", "old genre", "old artist"}));
    EXPECT_EQ(view().status(),
              "BMS情報を読み込みました（Shift_JIS）。GENRE・ARTIST がないため、ジャンルとアーティストはそのままです：any name.txt");
    // Here the missing GENRE and ARTIST show in the status line alone; a drop on the hint label
    // also logs a warning for each of the two.
    EXPECT_EQ(count_messages("[WARN]"), 0u);
}

TEST_F(BmsImportTest, CancelledPickChangesNothing) {
    start_with_marked_fields();
    const std::string status_before = view().status();
    pick({});
    EXPECT_EQ(fields(), (std::vector<std::string>{"old title", "old title_ascii", "old genre", "old artist"}));
    EXPECT_EQ(view().status(), status_before);
}

TEST_F(BmsImportTest, DropZoneTakesTheFirstChartPathWhateverItsCase) {
    start_with_marked_fields();
    // This file has the same header as the expected chart, so the fields could not tell the two
    // apart; the file name in the status line does.
    const auto text = write_file("notes.txt", FULL_HEADER);
    const auto chart = write_file("my charts/Song [A].BME", FULL_HEADER);
    // Had this chart been read after the other one, its title あ〜 would have replaced "Song".
    const auto later = write_file("later.bms", TITLE_ONLY);
    drop(view().drop_zone(), {text.string(), chart.string(), later.string()});
    EXPECT_EQ(fields(), (std::vector<std::string>{"Song", "Song", "Trance", "Someone"}));
    EXPECT_EQ(view().status(), "BMS情報を読み込みました（Shift_JIS）：Song [A].BME");
}

// A chart that cannot be read fills nothing, and the status line says it was not read.
TEST_F(BmsImportTest, DropZoneReportsAVanishedFileAndStillSetsTheStatus) {
    start_with_marked_fields();
    // Nothing was written at this path, but its .bml ending makes it a chart path, so the read is
    // tried and fails.
    drop(view().drop_zone(), {(dir / "gone.bml").string()});
    EXPECT_EQ(fields(), (std::vector<std::string>{"old title", "old title_ascii", "old genre", "old artist"}));
    EXPECT_EQ(count_messages("[WARN] BMS parse failed: "), 1u);
    EXPECT_EQ(view().status(), "BMSファイルを読めませんでした：gone.bml");
}

// Both status lines name the encoding the chart was read in.
TEST_F(BmsImportTest, Utf8ChartsFillTheFormAndBothStatusLinesSaySo) {
    start_with_marked_fields();
    drop(view().drop_zone(), {write_file("utf8.bms", UTF8_HEADER).string()});
    EXPECT_EQ(fields(), (std::vector<std::string>{"蒼い風 (HYPER)", "蒼い風 (HYPER)", "ポップ", "歌い手"}));
    EXPECT_EQ(view().status(), "BMS情報を読み込みました（UTF-8）：utf8.bms");

    // The byte-order mark sits directly before #TITLE and must not hide that line. The chart has a
    // title alone, so ポップ and 歌い手 stay from the drop before it.
    drop(view().hint_label(), {write_file("marked.bms", "\xEF\xBB\xBF#TITLE 菫色\r\n").string()});
    EXPECT_EQ(fields(), (std::vector<std::string>{"菫色", "菫色", "ポップ", "歌い手"}));
    EXPECT_EQ(view().status(),
              "BMSからタイトルを取り込みました（UTF-8）。GENRE・ARTIST がないため、ジャンルとアーティストはそのままです");
}

TEST_F(BmsImportTest, DropZoneIgnoresADropWithoutChartPaths) {
    start_with_marked_fields();
    const std::string status_before = view().status();
    // The last extension decides: a.bms.txt is not taken as a chart although .bms occurs in its
    // name.
    drop(view().drop_zone(), {write_file("a.bms.txt", FULL_HEADER).string()});
    EXPECT_EQ(fields()[0], "old title");
    EXPECT_EQ(view().status(), status_before);
}

TEST_F(BmsImportTest, HintLabelTakesTheFirstExistingBmsAndWarnsOfMissingValues) {
    start_with_marked_fields();
    // The hint label takes .bms charts alone. first.bme exists but is of another kind, and
    // gone.bms has the right ending but does not exist, so chart.BMS, third in the list, is the
    // one read.
    const auto bme = write_file("first.bme", FULL_HEADER);
    const auto chart = write_file("with space/chart.BMS", TITLE_ONLY);
    drop(view().hint_label(), {bme.string(), (dir / "gone.bms").string(), chart.string()});
    EXPECT_EQ(fields(), (std::vector<std::string>{"あ〜", "あ〜", "old genre", "old artist"}));
    const std::vector<std::string> log = log_messages();
    // Stepping back three from the end is valid only when the log has that many lines.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(log.end() - 3, log.end()),
              (std::vector<std::string>{"[WARN] BMS GENRE not found: " + platform::display_path(chart),
                                        "[WARN] BMS ARTIST not found: " + platform::display_path(chart),
                                        "[STATUS] BMSからタイトルを取り込みました（Shift_JIS）。GENRE・ARTIST がないため、"
                                        "ジャンルとアーティストはそのままです"}));
    // The missing gone.bms is passed over silently, while the drop zone logs a failed read for a
    // missing chart.
    EXPECT_EQ(count_messages("[WARN] BMS parse failed"), 0u);
}

TEST_F(BmsImportTest, HintLabelIgnoresOtherChartKinds) {
    start_with_marked_fields();
    const std::string status_before = view().status();
    drop(view().hint_label(), {write_file("only.bme", FULL_HEADER).string()});
    EXPECT_EQ(fields()[0], "old title");
    EXPECT_EQ(view().status(), status_before);
}

TEST_F(BmsImportTest, ImportIntoTheCurrentSongMarksItAndCommitsThroughTheForm) {
    start();
    const auto data = write_file("music_data.json", data_file_text({full_song(1000, "Old")}));
    open_data_file(data);
    // The import can reach the document only through a current song, so the test stops here if
    // opening the file selected none.
    ASSERT_EQ(view().current_entry(), 0u);
    drop(view().drop_zone(), {write_file("new.bms", FULL_HEADER).string()});
    // The values are checked in the document's song as well, because filling the form alone would
    // not change what a save writes.
    EXPECT_EQ(stored(0, "title"), "Song");
    EXPECT_EQ(stored(0, "title_ascii"), "Song");
    EXPECT_EQ(stored(0, "genre"), "Trance");
    EXPECT_EQ(stored(0, "artist"), "Someone");
    EXPECT_EQ(view().document().marks(), std::set<document::SongId>{1000});
    // The row shows the song as it is now, one step of the history.
    EXPECT_EQ(rows(), std::vector<std::string>{"1000  Song ●"});
    EXPECT_EQ(view().menu_entry("編集", "元に戻す").label, "元に戻す: BMSの取り込み");
}
