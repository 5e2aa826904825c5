#include "chart/bms_header.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "chart/shift_jis.h"
#include "file_error_text.h"
#include "platform/line_break.h"
#include "platform/utf8_path.h"
#include "program_dir_test.h"

namespace {

namespace fs = std::filesystem;
using Value = std::optional<std::string>;

std::string repeat(int count, const std::string& text) {
    std::string out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

class BmsHeaderFiles : public ProgramDirTest {
protected:

    fs::path write_chart(const std::string& bytes) const {
        const fs::path path = dir_ / "chart.bms";
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string log_text() const {
        std::ifstream in(dir_ / "app.log", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

};

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

struct HeaderCase {
    const char* name;
    std::string bytes;
    Value title, genre, artist;
    chart::ChartEncoding encoding = chart::ChartEncoding::shift_jis;
    std::vector<chart::UnreadableLine> unreadable = {};
    friend void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }
};

class ParseBmsHeader : public BmsHeaderFiles, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(ParseBmsHeader, FindsTheHeaderValues) {
    const HeaderCase& c = GetParam();
    const chart::BmsHeader header = chart::parse_bms_header(write_chart(c.bytes));
    EXPECT_EQ(header.title, c.title);
    EXPECT_EQ(header.genre, c.genre);
    EXPECT_EQ(header.artist, c.artist);
    EXPECT_EQ(header.encoding, c.encoding);
    EXPECT_EQ(header.unreadable_lines, c.unreadable);
    EXPECT_EQ(header.read_error, std::nullopt);
    // Nothing is logged but the unreadable lines.
    EXPECT_EQ(count_of(log_text(), " [WARN] BMS unreadable characters: "), c.unreadable.size()) << log_text();
    EXPECT_EQ(count_of(log_text(), " ["), c.unreadable.size()) << log_text();
}

using chart::ChartEncoding;
const std::string FULL_BLOCK_LINE = std::string(64 * 1024 - 1, 'x');
const std::string SJIS_AOI_KAZE = "\x91\x93\x82\xA2\x95\x97";          // 蒼い風
const std::string SJIS_VOCAL = "\x83\x7B\x81\x5B\x83\x4A\x83\x8B";  // ボーカル
// Shift_JIS that is well-formed UTF-8 as well: 菫色 (E4 BF 90 46) reads "俐F", ﾐｸﾐｸ (D0 B8
// D0 B8) reads "ии".
const std::string SJIS_SUMIREIRO = "\xE4\xBF\x90" "F";
const std::string SJIS_HALF_WIDTH_MIKUMIKU = "\xD0\xB8\xD0\xB8";
const std::string BYTE_ORDER_MARK = "\xEF\xBB\xBF";
// A chart as Windows writes it: 髙 is 0xFBFC, 﨑 0xFAB1 (both IBM extensions), ① 0x8740
// and Ⅱ 0x8755 (NEC row 13); the genre is in half-width katakana.
const std::string WINDOWS_CHART =
    "*---------------------- HEADER FIELD\r\n"
    "\r\n"
    "#PLAYER 1\r\n"
    "#GENRE \xC3\xB8\xC9\r\n"
    "#TITLE \xFB\xFC\x8B\xB4\x82\xCC\x87\x40\x94\xD4\x96\xDA \x87\x55\r\n"
    "#ARTIST \xFB\xFC\x8B\xB4 \xFA\xB1\x8E\x71\r\n"
    "#BPM 150\r\n"
    "#PLAYLEVEL 7\r\n"
    "#WAV01 \x83\x4C\x83\x62\x83\x4E.wav\r\n"
    "\r\n"
    "*---------------------- MAIN DATA FIELD\r\n"
    "#00111:01010101\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseBmsHeader,
    ::testing::Values(
        HeaderCase{"AllThree", "#TITLE Song\n#GENRE Trance\n#ARTIST Someone\n", "Song", "Trance", "Someone"},
        HeaderCase{"Line500IsRead", repeat(499, "x\n") + "#TITLE A\n", "A", {}, {}},
        HeaderCase{"Line501IsNot", repeat(500, "\n") + "#TITLE A\n", {}, {}, {}},
        HeaderCase{"CrLfEndsOneLine", repeat(499, "\r\n") + "#TITLE A", "A", {}, {}},
        HeaderCase{"CrAloneEndsALine", repeat(500, "\r") + "#TITLE A", {}, {}, {}},
        HeaderCase{"CrLfAcrossReadBlocks", FULL_BLOCK_LINE + "\r\n" + repeat(498, "\n") + "#TITLE A", "A", {}, {}},
        HeaderCase{"CrOnlyFile", "#TITLE A\r#GENRE G\r#ARTIST R", "A", "G", "R"},
        HeaderCase{"LowerCaseWordAndExtraSpaces", "#title  My Song  \n", "My Song", {}, {}},
        HeaderCase{"IndentedLine", "   \t#GENRE Trance\n", {}, "Trance", {}},
        HeaderCase{"TabAfterWord", "#TITLE\tx\n", {}, {}, {}},
        HeaderCase{"WordAlone", "#TITLE\n#GENRE \n#ARTIST  \r\n", {}, {}, {}},
        HeaderCase{"LongerWords", "#SUBTITLE x\n#SUBARTIST y\n#GENRES z\n", {}, {}, {}},
        HeaderCase{"IdeographicSpaceAfterWord", "#TITLE\x81\x40Name\n", {}, {}, {}},
        HeaderCase{"ValueFramedByIdeographicSpaces", "#TITLE \x81\x40Name\x81\x40\n", "Name", {}, {}},
        HeaderCase{"InformationSeparatorsTrimmed", "\x1c#ARTIST R\x1f\x0b\n", {}, {}, "R"},
        HeaderCase{"StopsOnceAllThreeArePresent", "#TITLE A\n#GENRE G\n#ARTIST R\n#TITLE B\n", "A", "G", "R"},
        HeaderCase{"LaterLineReplaces", "#TITLE A\n#TITLE B\n#GENRE G\n#ARTIST R\n", "B", "G", "R"},
        HeaderCase{"ShiftJisValue", "#TITLE \x81\x60\x87\x40\x82\xA0\n", "\u301C①あ", {}, {}},
        HeaderCase{"WindowsExtensions", WINDOWS_CHART, "髙橋の①番目 Ⅱ", "ﾃｸﾉ", "髙橋 﨑子"},
        // Bytes that cannot be decoded: the lines of the values that hold them.
        HeaderCase{"LoneLeadByteBeforeLineEnd", "#ARTIST ab\x82\n#GENRE x", {}, "x", "ab\uFFFD",
                   ChartEncoding::shift_jis, {{1, "#ARTIST ab\x82"}}},
        HeaderCase{"PairWithoutCharacter", "#TITLE A\x87\x76" "B\r\n", "A\uFFFD" "B", {}, {},
                   ChartEncoding::shift_jis, {{1, "#TITLE A\x87\x76" "B"}}},
        HeaderCase{"NothingButUndecodableBytes", "#GENRE \x80\xFF\n", {}, "\uFFFD\uFFFD", {},
                   ChartEncoding::shift_jis, {{1, "#GENRE \x80\xFF"}}},
        HeaderCase{"InFileOrderWhateverTheField", "#ARTIST \xA0" "a\n#GENRE g\n#TITLE t\xFD\n", "t\uFFFD", "g",
                   "\uFFFD" "a", ChartEncoding::shift_jis, {{1, "#ARTIST \xA0" "a"}, {3, "#TITLE t\xFD"}}},
        HeaderCase{"ReplacedByACleanValue", "#TITLE \x80\n#TITLE ok\n", "ok", {}, {}},
        HeaderCase{"OnlyTheKeptValueCounts", "#TITLE ok\n#TITLE \x80\n", "\uFFFD", {}, {},
                   ChartEncoding::shift_jis, {{2, "#TITLE \x80"}}},
        HeaderCase{"OtherLinesDoNotCount", "#BPM \x80\n#SUBTITLE \x80\n#TITLE ok\n", "ok", {}, {}},
        HeaderCase{"EmptyFile", "", {}, {}, {}},
        // The encoding: UTF-8 after a byte-order mark, or when all the header lines are
        // UTF-8 with something outside ASCII; Shift_JIS otherwise.
        HeaderCase{"ShiftJis", "#TITLE " + SJIS_AOI_KAZE + " (HYPER)\r\n#ARTIST " + SJIS_VOCAL + "\r\n",
                   "蒼い風 (HYPER)", {}, "ボーカル", ChartEncoding::shift_jis},
        HeaderCase{"Utf8", "#TITLE 蒼い風 (HYPER)\r\n#ARTIST ボーカル\r\n", "蒼い風 (HYPER)", {}, "ボーカル",
                   ChartEncoding::utf8},
        HeaderCase{"Utf8WithMarkOnTheTitleLine", BYTE_ORDER_MARK + "#TITLE 蒼い風\n", "蒼い風", {}, {},
                   ChartEncoding::utf8},
        HeaderCase{"MarkBeforeAsciiOnly", BYTE_ORDER_MARK + "#TITLE Song\n", "Song", {}, {}, ChartEncoding::utf8},
        HeaderCase{"MarkThenBytesThatAreNotUtf8", BYTE_ORDER_MARK + "#TITLE A\xFF\xE3\x81" "B\n",
                   "A\uFFFD\uFFFD" "B", {}, {}, ChartEncoding::utf8, {{1, "#TITLE A\xFF\xE3\x81" "B"}}},
        HeaderCase{"AsciiOnly", "#TITLE Song\n#ARTIST Someone\n", "Song", {}, "Someone", ChartEncoding::shift_jis},
        HeaderCase{"ShiftJisThatIsUtf8IsMisread",
                   "#TITLE " + SJIS_SUMIREIRO + "\n#ARTIST " + SJIS_HALF_WIDTH_MIKUMIKU + "\n", "俐F", {}, "ии",
                   ChartEncoding::utf8},
        HeaderCase{"ShiftJisThatIsUtf8BesideOtherShiftJis",
                   "#TITLE " + SJIS_SUMIREIRO + "\n#ARTIST " + SJIS_VOCAL + "\n", "菫色", {}, "ボーカル",
                   ChartEncoding::shift_jis},
        // The search stops once all three values are found; the encoding still takes
        // every header line into account.
        HeaderCase{"NotUtf8OnLine500",
                   "#TITLE 蒼い風\n#GENRE g\n#ARTIST a\n" + repeat(496, "\n") + "*" + SJIS_VOCAL + "\n",
                   chart::decode_shift_jis("蒼い風"), "g", "a", ChartEncoding::shift_jis, {{1, "#TITLE 蒼い風"}}},
        HeaderCase{"NotUtf8OnLine501", "#TITLE 蒼い風\n" + repeat(499, "\n") + "*" + SJIS_VOCAL + "\n", "蒼い風",
                   {}, {}, ChartEncoding::utf8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BmsHeaderFiles, UnreadableLinesAreLoggedWithTheirBytes) {
    const fs::path path = write_chart("#GENRE x\r\n#TITLE A\x87\x76\r\n#ARTIST " + std::string(60, '\x80') + "\n");
    chart::parse_bms_header(path);
    const std::string prefix = " [WARN] BMS unreadable characters: " + platform::display_path(path);
    const std::string line_break(platform::LINE_BREAK);
    EXPECT_NE(log_text().find(prefix + " line 2: 23 54 49 54 4C 45 20 41 87 76" + line_break), std::string::npos)
        << log_text();
    // "#ARTIST " and 58 of the 60 bytes: as many as a value quoted in a message shows.
    const std::string shown_bytes = "23 41 52 54 49 53 54 20" + repeat(58, " 80") + " …";
    EXPECT_NE(log_text().find(prefix + " line 3: " + shown_bytes + line_break), std::string::npos) << log_text();
}

TEST_F(BmsHeaderFiles, MissingFileIsLoggedAndGivesNothing) {
    const chart::BmsHeader header = chart::parse_bms_header(dir_ / "missing.bms");
    EXPECT_FALSE(header.title || header.genre || header.artist);
    EXPECT_EQ(header.read_error, missing_file_error(dir_ / "missing.bms"));
    const std::string expected =
        " [WARN] BMS parse failed: " + missing_file_error(dir_ / "missing.bms") + std::string(platform::LINE_BREAK);
    EXPECT_NE(log_text().find(expected), std::string::npos) << log_text();
}

TEST_F(BmsHeaderFiles, FolderIsLoggedAndGivesNothing) {
    fs::create_directory(dir_ / "folder.bms");
    const chart::BmsHeader header = chart::parse_bms_header(dir_ / "folder.bms");
    EXPECT_FALSE(header.title || header.genre || header.artist);
    EXPECT_TRUE(header.read_error.has_value());
    EXPECT_NE(log_text().find(" [WARN] BMS parse failed: "), std::string::npos) << log_text();
}

}  // namespace
