#include <gtest/gtest.h>

#include <string>

#include "json/text.h"
#include "json/utf8.h"

namespace {

TEST(CheckUtf8, AcceptsWellFormedText) {
    const std::string valid[] = {
        "",
        "plain ASCII that is longer than one eight-byte word",
        "caf\xC3\xA9",
        "日本語のタイトル",
        "🎵",
        "\xED\x9F\xBF",          // U+D7FF, just below the surrogates
        "\xEE\x80\x80",          // U+E000, just above them
        "\xEF\xBF\xBF",          // U+FFFF
        "\xF4\x8F\xBF\xBF",      // U+10FFFF
        "0123456789abcd\xC3\xA9",  // a sequence straddling two words
    };
    for (const std::string& text : valid) EXPECT_NO_THROW(json::check_utf8(text)) << text;
}

struct Invalid {
    std::string bytes;
    std::string message;
};

TEST(CheckUtf8, NamesTheOffendingByteAndItsOffset) {
    const Invalid cases[] = {
        {"abcdefghijkl\xFF", "先頭から 12 バイトの位置に UTF-8 として不正なバイト 0xFF があります"},
        {"\x80", "先頭から 0 バイトの位置に UTF-8 として不正なバイト 0x80 があります"},  // stray continuation byte
        {"a\xC0\xAF", "先頭から 1 バイトの位置に UTF-8 として不正なバイト 0xC0 があります"},  // overlong two-byte form
        {"\xE0\x80\xAF", "先頭から 1 バイトの位置に UTF-8 として不正なバイト 0x80 があります"},  // overlong three-byte form
        {"\xF0\x8F\xBF\xBF", "先頭から 1 バイトの位置に UTF-8 として不正なバイト 0x8F があります"},  // overlong four-byte form
        {"\xED\xA0\x80", "先頭から 1 バイトの位置に UTF-8 として不正なバイト 0xA0 があります"},  // raw surrogate U+D800
        {"\xF4\x90\x80\x80", "先頭から 1 バイトの位置に UTF-8 として不正なバイト 0x90 があります"},  // above U+10FFFF
        {"\xF5\x80\x80\x80", "先頭から 0 バイトの位置に UTF-8 として不正なバイト 0xF5 があります"},
        {"\xE3\x81" "A", "先頭から 2 バイトの位置に UTF-8 として不正なバイト 0x41 があります"},  // sequence broken off
        {"ok \xE3\x81",
         "先頭から 3 バイトの位置に UTF-8 として不正なバイト 0xE3 があります（文字の途中でテキストが終わっています）"},
    };
    for (const Invalid& c : cases) {
        try {
            json::check_utf8(c.bytes);
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const json::DecodeError& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
}

// Each maximal ill-formed subpart gives one U+FFFD: the start of a sequence that a byte
// breaks off, or a byte that starts none.
TEST(WithInvalidUtf8Replaced, ReplacesEachMaximalIllFormedSubpart) {
    const struct {
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"日本語 ok", "日本語 ok"},
        {"\xE3\x81", "\uFFFD"},                           // cut off by the end
        {"\xE3\x81" "A\xE3", "\uFFFD" "A\uFFFD"},             // broken off by ASCII
        {"\xF0\x9F\x8E", "\uFFFD"},                       // three of four bytes
        {"\xC0\xAF", "\uFFFD\uFFFD"},                       // overlong: C0 starts nothing
        {"\xE0\x80\xAF", "\uFFFD\uFFFD\uFFFD"},             // overlong: 80 is out of E0's range
        {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},             // surrogate
        {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},   // above U+10FFFF
        {"\x80\xBF\xFF", "\uFFFD\uFFFD\uFFFD"},             // stray bytes
        // The Unicode Standard's own example (section 3.9, table 3-8).
        {"a\xF1\x80\x80\xE1\x80\xC2" "b\x80" "c\x80\xBF" "d", "a\uFFFD\uFFFD\uFFFD" "b\uFFFD" "c\uFFFD\uFFFD" "d"},
    };
    for (const auto& c : cases) EXPECT_EQ(json::with_invalid_utf8_replaced(c.bytes), c.expected) << c.bytes;
}

}  // namespace
