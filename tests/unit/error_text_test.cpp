// Error texts for boxes and log lines shown whole; values quoted from a file cut.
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

// An error's text is shown whole, whatever the length of its lines: a path it names must
// never lose its end. Only values from a file are cut, where they enter the text.
TEST(ErrorText, KeepsEveryLineWholeAndSaysOutOfMemoryPlainly) {
    std::string deep_path = "/data";
    while (deep_path.size() < 3000) deep_path += "/とても深いフォルダー_" + std::to_string(deep_path.size());
    deep_path += "/music_data.json";
    const std::string text = "No space left on device: " + deep_path + "\nファイルは書きかけのままです。元の内容は " +
                             deep_path + " にあります。";
    EXPECT_EQ(support::error_text(std::runtime_error(text)), text);
    EXPECT_EQ(support::error_text(std::bad_alloc()), support::OUT_OF_MEMORY_TEXT);
    EXPECT_EQ(support::error_text(std::length_error("vector")), support::OUT_OF_MEMORY_TEXT);
}

TEST(ValueExcerpt, CutsAValueToTheCharactersAMessageQuotes) {
    const std::string at_limit(support::VALUE_CHARACTERS, 'x');
    EXPECT_EQ(support::value_excerpt(at_limit), at_limit);
    EXPECT_EQ(support::value_excerpt(at_limit + "y"), at_limit.substr(1) + "…");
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
    EXPECT_EQ(cut, std::string(support::VALUE_CHARACTERS - 1, 'e') + "…");
}

}  // namespace
