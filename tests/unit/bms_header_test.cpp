#include "chart/bms_header.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "chart/shift_jis.h"
#include "file_error_text.h"
#include "platform/line_break.h"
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

struct HeaderCase {
    const char* name;
    std::string bytes;
    Value title, genre, artist;
    chart::ChartEncoding encoding = chart::ChartEncoding::shift_jis;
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
    EXPECT_EQ(log_text(), "");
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
        HeaderCase{"ShiftJisValue", "#TITLE \x81\x60\x87\x40\x82\xA0\n", "\u301C@あ", {}, {}},
        HeaderCase{"LoneLeadByteBeforeLineEnd", "#ARTIST ab\x82\n#GENRE x", {}, "x", "ab"},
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
        HeaderCase{"MarkThenBytesThatAreNotUtf8", BYTE_ORDER_MARK + "#TITLE A\xFF\x82\xA0" "B\n", "AB", {}, {},
                   ChartEncoding::utf8},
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
                   chart::decode_shift_jis("蒼い風"), "g", "a", ChartEncoding::shift_jis},
        HeaderCase{"NotUtf8OnLine501", "#TITLE 蒼い風\n" + repeat(499, "\n") + "*" + SJIS_VOCAL + "\n", "蒼い風",
                   {}, {}, ChartEncoding::utf8}),
    [](const auto& info) { return std::string(info.param.name); });



TEST_F(BmsHeaderFiles, MissingFileIsLoggedAndGivesNothing) {
    const chart::BmsHeader header = chart::parse_bms_header(dir_ / "missing.bms");
    EXPECT_FALSE(header.title || header.genre || header.artist);
    const std::string expected =
        " [WARN] BMS parse failed: " + missing_file_error(dir_ / "missing.bms") + std::string(platform::LINE_BREAK);
    EXPECT_NE(log_text().find(expected), std::string::npos) << log_text();
}

TEST_F(BmsHeaderFiles, FolderIsLoggedAndGivesNothing) {
    fs::create_directory(dir_ / "folder.bms");
    const chart::BmsHeader header = chart::parse_bms_header(dir_ / "folder.bms");
    EXPECT_FALSE(header.title || header.genre || header.artist);
    EXPECT_NE(log_text().find(" [WARN] BMS parse failed: "), std::string::npos) << log_text();
}

}  // namespace
