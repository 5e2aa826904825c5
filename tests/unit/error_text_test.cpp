// Error texts for boxes and log lines: long values quoted from a file are cut.
#include "support/error_text.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

namespace {

TEST(Excerpt, CutsAtACharacterWithAnEllipsis) {
    const struct {
        std::string text;
        std::size_t max;
        std::string expected;
    } cases[] = {
        {"", 3, ""},
        {"abc", 3, "abc"},
        {"abcd", 3, "ab…"},
        {"曲名曲名", 4, "曲名曲名"},
        {"曲名曲名x", 4, "曲名曲…"},  // characters, not bytes
        {"🎵🎵🎵", 2, "🎵…"},
    };
    for (const auto& c : cases) EXPECT_EQ(support::excerpt(c.text, c.max), c.expected) << c.text;
}

TEST(ErrorText, EachLongLineIsCutAndShortOnesStay) {
    const std::string id(100000, '7');
    const std::string text =
        support::error_text(std::runtime_error("song_id を整数に変換できません: '" + id + "'\n次の行"));
    const std::string first_line = text.substr(0, text.find('\n'));
    EXPECT_TRUE(first_line.starts_with("song_id を整数に変換できません: '7777"));
    EXPECT_TRUE(first_line.ends_with("777…"));
    EXPECT_EQ(text.substr(text.find('\n')), "\n次の行");
    EXPECT_LT(text.size(), 3 * support::ERROR_LINE_CHARACTERS);

    EXPECT_EQ(support::error_text(std::runtime_error("No space left on device: /d/m.json")),
              "No space left on device: /d/m.json");
    EXPECT_EQ(support::error_text(std::bad_alloc()), support::OUT_OF_MEMORY_TEXT);
}

// A program's standard error in a log line: one line of UTF-8, short.
TEST(OneLineExcerpt, JoinsLinesDropsBytesThatAreNotUtf8AndCuts) {
    const struct {
        std::string output;
        std::string expected;
    } cases[] = {
        {"", ""},
        {"\n \r\n", ""},
        {"xdg-open: no method available for opening '/a b/app.log'\n",
         "xdg-open: no method available for opening '/a b/app.log'"},
        {"  line one\r\n\tline  two\n\n", "line one line two"},
        {"ログ\xFF\xE3\x83を開けません", "ログを開けません"},
    };
    for (const auto& c : cases) EXPECT_EQ(support::one_line_excerpt(c.output), c.expected) << c.output;
    const std::string cut = support::one_line_excerpt(std::string(100000, 'e') + "\nlast");
    EXPECT_EQ(cut, std::string(support::ERROR_LINE_CHARACTERS - 1, 'e') + "…");
}

}  // namespace
