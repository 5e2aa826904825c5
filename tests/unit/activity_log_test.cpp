#include "support/activity_log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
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

// The cap keeps one runaway message from filling the log, and lies above any message
// that names paths: those stay whole, however long.
TEST_F(ActivityLog, OnlyAMessageBeyondEveryPathIsCut) {
    const std::string longest_path(support::LONGEST_PATH_CHARACTERS, 'p');
    const std::string with_paths = "[ERROR] save failed: No space left on device: " + longest_path +
                                   "\nファイルは書きかけのままです。元の内容は " + longest_path + " にあります。";
    const std::string line_break(platform::LINE_BREAK);
    support::log(with_paths);
    const std::string first = read_all(log_path());
    EXPECT_EQ(first.substr(20), platform::to_platform_line_endings(with_paths) + line_break);

    support::log("[WARN] runaway: " + std::string(support::LOG_MESSAGE_CHARACTERS, '9'));
    const std::string second = read_all(log_path()).substr(first.size());
    EXPECT_TRUE(second.ends_with("999…" + line_break));
    // The time stamp and its space, the message's characters with "…" taking 3 bytes.
    EXPECT_EQ(second.size(), 20 + support::LOG_MESSAGE_CHARACTERS + 2 + line_break.size());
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

// The log is read in pieces: line endings and UTF-8 sequences cut by a piece's end must
// count as in one piece. Seams sit at every multiple of 4 KiB, so that whatever power-of-two
// piece size the reading uses, its boundaries cut each kind of seam.
TEST_F(ActivityLog, LogCountedInPiecesCountsLikeTheWholeText) {
    struct Seam {
        std::string before, after;  // bytes before and after a boundary
    };
    const Seam seams[] = {
        {"\r", "\n"},                      // CR LF: one line end
        {"\r\xe3", "\x81\x82\n"},           // あ between CR and LF: two
        {"\r\xe3\x81", "\x82\n"},
        {"\r\xf0\x9f\x8e", "\xb5\n"},       // a four-byte character
        {"\r\xff", "\n"},                  // a stray byte, dropped: one
        {"\r\xe3\x81", "\n"},               // a cut-off sequence, dropped: one
    };
    std::string text;
    for (std::size_t boundary = 4096, i = 0; boundary <= (1u << 20); boundary += 4096, ++i) {
        const Seam& seam = seams[i % std::size(seams)];
        text.append(boundary - seam.before.size() - text.size(), 'x');
        text += seam.before + seam.after;
    }
    text.append(999 - support::count_log_lines(text), '\n');
    ASSERT_EQ(support::count_log_lines(text), 999u);
    write_all(log_path(), text);

    support::log("[INFO] line 1000");
    EXPECT_FALSE(fs::exists(rotated(2)));
    support::log("[INFO] rotates");
    EXPECT_EQ(support::count_log_lines(read_all(rotated(2))), 1000u);
}

// One huge line without a line break is counted once, not at every message, and the
// count kept while logging is the file's count: the rotation comes at the right line.
TEST_F(ActivityLog, HugeLogRotatesAtTheRightLineWhileLogging) {
    const std::string huge(32 << 20, 'x');
    write_all(log_path(), huge);
    for (int i = 1; i <= 1000; ++i) support::log("[INFO] message " + std::to_string(i));
    // The first message ends the huge line, so the log now holds exactly 1000 lines.
    EXPECT_FALSE(fs::exists(rotated(2)));
    EXPECT_EQ(support::count_log_lines(read_all(log_path())), 1000u);

    support::log("[INFO] first of the new log");
    const std::string full = read_all(rotated(2));
    EXPECT_EQ(full.substr(0, huge.size()), huge);
    EXPECT_EQ(support::count_log_lines(full), 1000u);
    EXPECT_EQ(support::count_log_lines(read_all(log_path())), 1u);
}

// A log changed by someone else after this process wrote it is counted again.
TEST_F(ActivityLog, LogChangedFromOutsideIsCountedAgain) {
    struct Case {
        const char* change;
        std::function<void(const fs::path&)> apply;
        bool rotated_at_next_message;
    };
    const Case cases[] = {
        {"another program appends the 1000th line",
         [](const fs::path& log) { std::ofstream(log, std::ios::binary | std::ios::app) << "other\n"; }, true},
        {"replaced by a short log", [](const fs::path& log) { write_all(log, "a\nb\n"); }, false},
        {"removed", [](const fs::path& log) { fs::remove(log); }, false},
        {"rewritten at the same size with more lines",
         [](const fs::path& log) {
             const auto modified = fs::last_write_time(log);
             write_all(log, std::string(fs::file_size(log), '\n'));
             fs::last_write_time(log, modified + std::chrono::seconds(1));
         },
         true},
    };
    for (const auto& c : cases) {
        for (const auto& entry : fs::directory_iterator(dir_)) fs::remove(entry.path());
        write_all(log_path(), lines_of(998, "old line\n"));
        support::log("[INFO] line 999");  // counted and remembered: 999 lines

        c.apply(log_path());
        support::log("[INFO] next");
        EXPECT_EQ(fs::exists(rotated(2)), c.rotated_at_next_message) << c.change;
        if (!c.rotated_at_next_message) {
            support::log("[INFO] and the one after");  // 1001 lines had the change gone unseen
            EXPECT_FALSE(fs::exists(rotated(2))) << c.change;
        }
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
