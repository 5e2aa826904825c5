/*
 * Checks the Japanese messages made from a BmsHeader: the status after a drop and the short text
 * of a chart's problems. One parameterised test serves both drop targets, with a table for each,
 * and compares whole strings, so wording and order are fixed here. A read error replaces all other
 * findings; otherwise unreadable characters are told before missing values.
 */
#include "chart/import_report.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/utf8_path.h"

namespace {

using chart::ChartEncoding;
using chart::DropTarget;
using Value = std::optional<std::string>;

// An empty optional stands for a value the chart does not have, which is reported as missing; text
// with U+FFFD in it is present but reported as unreadable.
chart::BmsHeader header_of(Value title, Value genre, Value artist, ChartEncoding encoding = ChartEncoding::shift_jis) {
    chart::BmsHeader header;
    header.title = std::move(title);
    header.genre = std::move(genre);
    header.artist = std::move(artist);
    header.encoding = encoding;
    return header;
}

// The error text holds a cause and a folder, and the expected messages show neither. A title given
// here stands for a value found before the read failed; it does not change the message.
chart::BmsHeader unreadable_file(Value title = {}) {
    chart::BmsHeader header = header_of(std::move(title), {}, {});
    header.read_error = "Permission denied: charts/曲 [A].bms";
    return header;
}

const std::string BROKEN = "A\uFFFD";  // a value with a character that could not be decoded

// The name also becomes the end of the gtest test name, so it must be unique within its table and
// hold no spaces or punctuation.
struct StatusCase {
    const char* name;
    chart::BmsHeader header;
    DropTarget target;
    std::string expected;
    // gtest finds this through the argument's type and prints the name instead of the object's
    // bytes.
    friend void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }
};

class ImportStatus : public ::testing::TestWithParam<StatusCase> {};

// The path has a folder, but messages that name the file give just its last part.
TEST_P(ImportStatus, SaysWhatWasReadAndWhatWasNot) {
    const StatusCase& c = GetParam();
    EXPECT_EQ(chart::import_status(c.header, platform::path_from_utf8("charts/曲 [A].bms"), c.target), c.expected);
}

// The parts come in a fixed order: encoding, unreadable values, missing values, file name. Two
// fields are joined with と, and three give タイトル、ジャンルとアーティスト. When no value was found, the encoding
// is left out too.
INSTANTIATE_TEST_SUITE_P(
    DropZone, ImportStatus,
    ::testing::Values(
        StatusCase{"AllThree", header_of("t", "g", "a"), DropTarget::drop_zone,
                   "BMS情報を読み込みました（Shift_JIS）：曲 [A].bms"},
        StatusCase{"AllThreeUtf8", header_of("t", "g", "a", ChartEncoding::utf8), DropTarget::drop_zone,
                   "BMS情報を読み込みました（UTF-8）：曲 [A].bms"},
        StatusCase{"UnreadableTitle", header_of(BROKEN, "g", "a"), DropTarget::drop_zone,
                   "BMS情報を読み込みました（Shift_JIS）。タイトルに読めない文字があります：曲 [A].bms"},
        StatusCase{"UnreadableTitleAndArtist", header_of(BROKEN, "g", BROKEN), DropTarget::drop_zone,
                   "BMS情報を読み込みました（Shift_JIS）。タイトルとアーティストに読めない文字があります：曲 [A].bms"},
        StatusCase{"UnreadableAll", header_of(BROKEN, BROKEN, BROKEN), DropTarget::drop_zone,
                   "BMS情報を読み込みました（Shift_JIS）。タイトル、ジャンルとアーティストに読めない文字があります："
                   "曲 [A].bms"},
        StatusCase{"NoArtist", header_of("t", "g", {}), DropTarget::drop_zone,
                   "BMS情報を読み込みました（Shift_JIS）。ARTIST がないため、アーティストはそのままです：曲 [A].bms"},
        StatusCase{"NoGenreNoArtist", header_of("t", {}, {}), DropTarget::drop_zone,
                   "BMS情報を読み込みました（Shift_JIS）。GENRE・ARTIST がないため、ジャンルとアーティストはそのままです："
                   "曲 [A].bms"},
        StatusCase{"NoTitleNoArtist", header_of({}, "g", {}), DropTarget::drop_zone,
                   "BMS情報を読み込みました（Shift_JIS）。TITLE・ARTIST がないため、タイトルとアーティストはそのままです："
                   "曲 [A].bms"},
        StatusCase{"UnreadableGenreNoTitle", header_of({}, BROKEN, "a", ChartEncoding::utf8), DropTarget::drop_zone,
                   "BMS情報を読み込みました（UTF-8）。ジャンルに読めない文字があります。TITLE がないため、"
                   "タイトルはそのままです：曲 [A].bms"},
        StatusCase{"Nothing", header_of({}, {}, {}), DropTarget::drop_zone,
                   "BMSに TITLE・GENRE・ARTIST がないため、何も読み込みませんでした：曲 [A].bms"},
        StatusCase{"FileUnreadable", unreadable_file(), DropTarget::drop_zone, "BMSファイルを読めませんでした：曲 [A].bms"},
        StatusCase{"FileUnreadableAfterATitle", unreadable_file("t"), DropTarget::drop_zone,
                   "BMSファイルを読めませんでした：曲 [A].bms"}),
    [](const auto& info) { return std::string(info.param.name); });

// The hint label lists the fields taken in and names the file just when it could not be read. A
// value with unreadable characters still counts as taken in: genre "g" with a broken artist gives
// ジャンル/アーティスト, followed by the warning about the artist.
INSTANTIATE_TEST_SUITE_P(
    HintLabel, ImportStatus,
    ::testing::Values(
        StatusCase{"AllThree", header_of("t", "g", "a"), DropTarget::hint_label,
                   "BMSからタイトル/ジャンル/アーティストを取り込みました（Shift_JIS）"},
        StatusCase{"NoGenre", header_of("t", {}, "a"), DropTarget::hint_label,
                   "BMSからタイトル/アーティストを取り込みました（Shift_JIS）。GENRE がないため、ジャンルはそのままです"},
        StatusCase{"GenreOnly", header_of({}, "g", {}, ChartEncoding::utf8), DropTarget::hint_label,
                   "BMSからジャンルを取り込みました（UTF-8）。TITLE・ARTIST がないため、タイトルとアーティストはそのままです"},
        StatusCase{"UnreadableArtistNoTitle", header_of({}, "g", BROKEN), DropTarget::hint_label,
                   "BMSからジャンル/アーティストを取り込みました（Shift_JIS）。アーティストに読めない文字があります。"
                   "TITLE がないため、タイトルはそのままです"},
        StatusCase{"Nothing", header_of({}, {}, {}), DropTarget::hint_label,
                   "BMSに TITLE・GENRE・ARTIST がないため、何も取り込みませんでした"},
        StatusCase{"FileUnreadable", unreadable_file(), DropTarget::hint_label, "BMSファイルを読めませんでした：曲 [A].bms"}),
    [](const auto& info) { return std::string(info.param.name); });

// A sound chart gives an empty string. Two findings are joined with 。 but the text does not end in
// one. The last case lacks genre and artist as well, yet just the failed read is told.
TEST(ChartProblems, NameWhatWasWrongOrNothing) {
    const struct {
        chart::BmsHeader header;
        std::string expected;
    } cases[] = {
        {header_of("t", "g", "a"), ""},
        {header_of("t", "g", {}), "ARTIST がありません"},
        {header_of({}, {}, {}), "TITLE・GENRE・ARTIST がありません"},
        {header_of("t", BROKEN, BROKEN), "ジャンルとアーティストに読めない文字があります"},
        {header_of(BROKEN, {}, "a"), "タイトルに読めない文字があります。GENRE がありません"},
        {unreadable_file("t"), "読めませんでした"},
    };
    for (const auto& c : cases) EXPECT_EQ(chart::chart_problems(c.header), c.expected);
}

}  // namespace
