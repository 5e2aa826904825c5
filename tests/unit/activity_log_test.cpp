#include "support/activity_log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/line_break.h"
#include "program_dir_test.h"
#include "support/program_files.h"

namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void write_all(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string lines_of(int count, const std::string& line) {
    std::string text;
    for (int i = 0; i < count; ++i) text += line;
    return text;
}

class ActivityLog : public ProgramDirTest {
protected:

    fs::path log_path() const { return dir_ / "app.log"; }
    fs::path rotated(int n) const { return dir_ / ("app_" + std::to_string(n) + ".log"); }

};

TEST_F(ActivityLog, AppendsTimeStampedLines) {
    support::log("[INFO] App started");
    support::log("[STATUS] 保存しました");
    const std::string line_break(platform::LINE_BREAK);
    const std::regex expected("\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2} \\[INFO\\] App started" + line_break +
                              "\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2} \\[STATUS\\] 保存しました" + line_break);
    EXPECT_TRUE(std::regex_match(read_all(log_path()), expected)) << read_all(log_path());
}

TEST_F(ActivityLog, LineFeedInsideMessageSpansLines) {
    support::log("[ERROR] open failed: first\nsecond");
    const std::string text = read_all(log_path());
    EXPECT_EQ(support::count_log_lines(text), 2u);
    const std::string last_line = "second" + std::string(platform::LINE_BREAK);
    EXPECT_EQ(text.substr(text.size() - last_line.size()), last_line);
}

TEST_F(ActivityLog, MessageThatUtf8CannotEncodeIsLost) {
    support::log("[WARN] BMS parse failed: \xff");
    support::log("[WARN] lone \xed\xa0\x80");
    EXPECT_FALSE(fs::exists(log_path()));
}

TEST_F(ActivityLog, RotatesAtTheFirstMessageAfterTheThousandthLine) {
    write_all(log_path(), lines_of(999, "old\n"));
    support::log("[INFO] line 1000");
    EXPECT_FALSE(fs::exists(rotated(2)));
    const std::string full = read_all(log_path());
    EXPECT_EQ(support::count_log_lines(full), 1000u);

    support::log("[INFO] first of the new log");
    EXPECT_EQ(read_all(rotated(2)), full);
    const std::string fresh = read_all(log_path());
    EXPECT_EQ(support::count_log_lines(fresh), 1u);
    EXPECT_NE(fresh.find("first of the new log"), std::string::npos);
}

TEST_F(ActivityLog, RotationTakesTheFirstFreeNumber) {
    struct Case {
        std::vector<int> present;
        int expected;
    };
    const Case cases[] = {{{}, 2}, {{3}, 2}, {{2, 3}, 4}, {{2, 4}, 3}};
    for (const auto& c : cases) {
        for (const auto& entry : fs::directory_iterator(dir_)) fs::remove(entry.path());
        for (const int n : c.present) write_all(rotated(n), "kept\n");
        write_all(log_path(), lines_of(1000, "x\n"));

        support::log("[INFO] after rotation");

        EXPECT_EQ(support::count_log_lines(read_all(rotated(c.expected))), 1000u) << c.expected;
        for (const int n : c.present) EXPECT_EQ(read_all(rotated(n)), "kept\n");
        EXPECT_EQ(support::count_log_lines(read_all(log_path())), 1u);
    }
}

TEST_F(ActivityLog, LogsCountedDespiteStrayBytesOrCarriageReturnsRotate) {
    for (const std::string& line : {std::string("\xff\xfe broken\n"), std::string("cr only\r")}) {
        for (const auto& entry : fs::directory_iterator(dir_)) fs::remove(entry.path());
        write_all(log_path(), lines_of(1000, line));
        support::log("[INFO] next");
        EXPECT_TRUE(fs::exists(rotated(2))) << line;
    }
}

TEST_F(ActivityLog, EmptyLogIsNotRotated) {
    write_all(log_path(), "");
    support::log("[INFO] x");
    EXPECT_FALSE(fs::exists(rotated(2)));
    EXPECT_EQ(support::count_log_lines(read_all(log_path())), 1u);
}

TEST_F(ActivityLog, UnwritableFolderLosesLinesSilently) {
    write_all(dir_ / "not_a_folder", "");
    support::set_program_dir(dir_ / "not_a_folder");
    EXPECT_NO_THROW(support::log("[INFO] lost"));
    EXPECT_EQ(read_all(dir_ / "not_a_folder"), "");
}

TEST_F(ActivityLog, LogThatCannotBeReadIsNeitherRotatedNorThrown) {
    fs::create_directory(log_path());
    EXPECT_NO_THROW(support::log("[INFO] lost"));
    EXPECT_TRUE(fs::is_directory(log_path()));
    EXPECT_FALSE(fs::exists(rotated(2)));
}

TEST(CountLogLines, EndsLinesAtLfCrAndCrLfAfterDroppingStrayBytes) {
    struct Case {
        std::string bytes;
        std::size_t expected;
    };
    const Case cases[] = {
        {"", 0},
        {"a", 1},
        {"a\n", 1},
        {"a\nb", 2},
        {"\n\n", 2},
        {"a\rb\r\nc\n", 3},
        {"\r\r", 2},
        {"\r\n\n", 2},
        {"a\r\xff\nb", 2},           // CR and LF meet once the stray byte is dropped
        {"a\n\xff", 1},              // a last line of dropped bytes only is empty
        {"a\n\xed\xa0\x80", 1},      // so is a lone surrogate
        {"a\n\xe3\x81\x82", 2},      // a real character is not
        {"\xe3\n\xe3\x81", 1},       // a cut-off sequence never eats the line feed
    };
    for (const auto& c : cases) EXPECT_EQ(support::count_log_lines(c.bytes), c.expected) << c.bytes;
}

}  // namespace
