/*
 * Follows charts on their way to new songs: read_chart_headers yields one header per path,
 * songs_from_charts turns the readable ones into entries with consecutive ids and a report of what
 * was wrong, and two more functions word the status line and the step name from that result. The
 * first tests build headers by hand, and the last reads real files. The Japanese texts are
 * compared whole, so a change of wording has to be made here as well.
 */
#include "editing/songs_from_charts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "document/song_entry.h"
#include "program_dir_test.h"

namespace {

namespace fs = std::filesystem;
using Value = std::optional<std::string>;

// An argument of {} is an empty optional and stands for an item the chart lacks. The path includes
// a folder, so the expected reports, which begin with "x.bms" and the like, also show that just
// the file name is listed.
editing::ChartHeader chart_of(const char* file_name, Value title, Value genre, Value artist) {
    chart::BmsHeader header;
    header.title = std::move(title);
    header.genre = std::move(genre);
    header.artist = std::move(artist);
    return {fs::path("charts") / file_name, header};
}

// A set read_error is what marks a chart as unreadable. Its three items are empty as well, yet it
// is reported as unreadable and not as lacking them.
editing::ChartHeader unreadable_chart(const char* file_name) {
    editing::ChartHeader chart = chart_of(file_name, {}, {}, {});
    chart.header.read_error = "Permission denied";
    return chart;
}

// A song as New makes it, with the values given.
json::Value song(std::int64_t id, const std::string& title, const std::string& genre, const std::string& artist) {
    // Starting from the default entry makes the comparison cover the remaining keys too.
    // title_ascii receives the title unchanged, even when it is not ASCII.
    json::Object entry = document::default_entry();
    entry.set("song_id", json::Value(id));
    entry.set("title", title);
    entry.set("title_ascii", title);
    entry.set("genre", genre);
    entry.set("artist", artist);
    return json::Value(std::move(entry));
}

// The unreadable chart uses up no id: a.bms gets 1000 and b.bme 1001, although gone.bms stands
// between them. A chart without any of the three items still becomes a song, with empty texts.
TEST(SongsFromCharts, OneSongPerReadableChartUnderConsecutiveIds) {
    const std::vector<editing::ChartHeader> charts = {
        chart_of("a.bms", "髙橋の①番目 Ⅱ", "Trance", "髙橋 﨑子"),
        unreadable_chart("gone.bms"),
        chart_of("b.bme", "B", {}, {}),
        chart_of("c.bml", {}, {}, {}),
    };
    const editing::SongsFromCharts songs = editing::songs_from_charts(charts, document::SongId(1000));
    const std::vector<json::Value> expected = {
        song(1000, "髙橋の①番目 Ⅱ", "Trance", "髙橋 﨑子"),
        song(1001, "B", "", ""),
        song(1002, "", "", ""),
    };
    EXPECT_EQ(songs.entries, expected);
}

struct TextCase {
    const char* name;
    std::vector<editing::ChartHeader> charts;
    std::string status, report, step_name;
    // Without this, GoogleTest would describe a parameter by the raw bytes of the struct.
    friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
};

class SongsFromChartsTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(SongsFromChartsTexts, CountAndListWhatWasWrong) {
    const TextCase& c = GetParam();
    const editing::SongsFromCharts songs = editing::songs_from_charts(c.charts, document::SongId(1));
    EXPECT_EQ(editing::songs_added_status(songs), c.status);
    EXPECT_EQ(songs.report, c.report);
    EXPECT_EQ(editing::songs_added_step_name(songs), c.step_name);
}

const std::string BROKEN = "A\uFFFD";  // a value with a character that could not be decoded

std::vector<editing::ChartHeader> clean_charts(int count) {
    std::vector<editing::ChartHeader> charts;
    for (int i = 0; i < count; ++i) charts.push_back(chart_of("song.bms", "t", "g", "a"));
    return charts;
}

std::vector<editing::ChartHeader> with(std::vector<editing::ChartHeader> charts,
                                       const std::vector<editing::ChartHeader>& more) {
    charts.insert(charts.end(), more.begin(), more.end());
    return charts;
}

// The status counts charts, not items. z.bms lacks two items and has one broken, so it adds one to
// each count; with x.bms and y.bms both counts come to 2 among 17 + 3 = 20 songs. Unreadable
// charts are left out of the number of songs and named separately, and clean ones get no line in
// the report.
INSTANTIATE_TEST_SUITE_P(
    Cases, SongsFromChartsTexts,
    ::testing::Values(
        TextCase{"AllClean", clean_charts(20), "BMSから 20 曲を追加しました", "", "BMSから 20 曲を追加"},
        TextCase{"LackingAndUnreadableCharacters",
                 with(clean_charts(17), {chart_of("x.bms", "t", "g", {}), chart_of("y.bms", BROKEN, "g", "a"),
                                         chart_of("z.bms", {}, {}, BROKEN)}),
                 "BMSから 20 曲を追加しました（項目が欠けたもの 2 件、読めない文字を含むもの 2 件）",
                 "x.bms：ARTIST がありません\n"
                 "y.bms：タイトルに読めない文字があります\n"
                 "z.bms：アーティストに読めない文字があります。TITLE・GENRE がありません",
                 "BMSから 20 曲を追加"},
        TextCase{"OnlyLacking", with(clean_charts(1), {chart_of("x.bms", {}, "g", "a")}),
                 "BMSから 2 曲を追加しました（項目が欠けたもの 1 件）", "x.bms：TITLE がありません", "BMSから 2 曲を追加"},
        TextCase{"UnreadableChartSkipped",
                 {unreadable_chart("gone.bms"), chart_of("x.bms", "t", BROKEN, "a"), chart_of("ok.bms", "t", "g", "a")},
                 "BMSから 2 曲を追加しました（読めない文字を含むもの 1 件）。読めなかった 1 件は追加していません",
                 "gone.bms：読めませんでした\nx.bms：ジャンルに読めない文字があります", "BMSから 2 曲を追加"},
        TextCase{"NoneReadable", {unreadable_chart("a.bms"), unreadable_chart("b.bms")},
                 "読めるBMSがなかったため、曲を追加しませんでした（読めなかったもの 2 件）",
                 "a.bms：読めませんでした\nb.bms：読めませんでした", "BMSから 0 曲を追加"},
        TextCase{"NoCharts", {}, "読めるBMSがなかったため、曲を追加しませんでした", "", "BMSから 0 曲を追加"}),
    [](const auto& info) { return std::string(info.param.name); });

class ReadChartHeaders : public ProgramDirTest {};

TEST_F(ReadChartHeaders, ReadsEachChartInTheOrderGiven) {
    // The missing file stands in the middle: it must keep its place in the result with read_error
    // set, so that results and paths match by index.
    const std::vector<fs::path> paths = {dir_ / "b.bms", dir_ / "missing.bms", dir_ / "a.bms"};
    // The bytes 82 A0 are あ in Shift_JIS, so the header text has to arrive converted to UTF-8.
    // Binary mode writes the bytes as given, on Windows too.
    std::ofstream(paths[0], std::ios::binary) << "#TITLE B\r\n#ARTIST \x82\xA0\r\n";
    std::ofstream(paths[2], std::ios::binary) << "#TITLE A\r\n";
    const std::vector<editing::ChartHeader> charts = editing::read_chart_headers(paths);
    ASSERT_EQ(charts.size(), 3u);
    EXPECT_EQ(charts[0].path, paths[0]);
    EXPECT_EQ(charts[0].header.artist, "あ");
    EXPECT_TRUE(charts[1].header.read_error.has_value());
    EXPECT_EQ(charts[2].header.title, "A");
}

}  // namespace
