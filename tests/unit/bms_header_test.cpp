#include "chart/bms_header.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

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
    friend void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }
};

class ParseBmsHeader : public BmsHeaderFiles, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(ParseBmsHeader, FindsTheHeaderValues) {
    const HeaderCase& c = GetParam();
    const chart::BmsHeader header = chart::parse_bms_header(write_chart(c.bytes));
    EXPECT_EQ(header.title, c.title);
    EXPECT_EQ(header.genre, c.genre);
    EXPECT_EQ(header.artist, c.artist);
    EXPECT_EQ(log_text(), "");
}

const std::string FULL_BLOCK_LINE = std::string(64 * 1024 - 1, 'x');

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
        HeaderCase{"EmptyFile", "", {}, {}, {}}),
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
