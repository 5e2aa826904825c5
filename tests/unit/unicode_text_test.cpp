#include "support/unicode_text.h"

#include <gtest/gtest.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <optional>
#include <string>

namespace {

using support::lower_case;
using support::parse_whole_number;
using support::trim_spaces;

struct TextCase {
    std::string input;
    std::string expected;
};

TEST(TrimSpaces, RemovesWhiteSpaceAndSeparatorsAtBothEndsOnly) {
    const TextCase cases[] = {
        {"", ""},
        {"  abc\t\n", "abc"},
        {"\u3000\u3000abc\u3000", "abc"},           // ideographic space
        {"\x1c\x1d a \x1e\x1f", "a"},               // information separators
        {"\u00a0\u0085x\u2029\u202f", "x"},         // NBSP, NEL, paragraph separator, narrow NBSP
        {"a \u3000 b", "a \u3000 b"},               // inside stays
        {"\u200bx\u200b", "\u200bx\u200b"},         // zero width space is not White_Space
        {"\u3000\u3000", ""},
        {" \xff ", "\xff"},                         // a stray byte is not a space and stays
        {" \xe3\x80", "\xe3\x80"},                  // nor is a cut-off U+3000
    };
    for (const auto& c : cases) EXPECT_EQ(trim_spaces(c.input), c.expected) << c.input;
}

TEST(LowerCase, FullMappingIndependentOfLocale) {
    const TextCase cases[] = {
        {"ABC xyz 123", "abc xyz 123"},
        {"ＡＢＣ", "ａｂｃ"},                        // full-width letters map to full-width
        {"ÉCOLE Ÿ", "école ÿ"},
        {"İ", "i\u0307"},                           // the one multi-character mapping
        {"I", "i"},                                 // no Turkish dotless i
        {"ΟΔΟΣ", "οδος"},                           // final sigma: ends in U+03C2
        {"ΟΔΟΣ ΟΔΟΣ", "οδος οδος"},
        {"Σ", "σ"},                                 // not final: nothing cased before it
        {"ΣΑ", "σα"},
        {"曲名 ARTIST", "曲名 artist"},
        {"あいう漢字カナ", "あいう漢字カナ"},
        {"𐐀", "𐐨"},                                // outside the BMP (Deseret)
    };
    for (const auto& c : cases) EXPECT_EQ(lower_case(c.input), c.expected) << c.input;
}

// The fast path decides per character whether ICU's mapping is needed; for every single
// character its answer must be ICU's.
TEST(LowerCase, AgreesWithIcuForEveryCharacter) {
    int mismatches = 0;
    for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        UChar source[2];
        int32_t source_length = 0;
        U16_APPEND_UNSAFE(source, source_length, c);
        UChar lowered[8];
        UErrorCode status = U_ZERO_ERROR;
        const int32_t lowered_length = u_strToLower(lowered, 8, source, source_length, "", &status);
        char expected[32];
        int32_t expected_length = 0;
        u_strToUTF8(expected, sizeof expected, &expected_length, lowered, lowered_length, &status);
        char input[8];
        int32_t input_length = 0;
        u_strToUTF8(input, sizeof input, &input_length, source, source_length, &status);
        ASSERT_TRUE(U_SUCCESS(status));
        if (lower_case(std::string_view(input, static_cast<std::size_t>(input_length))) !=
            std::string_view(expected, static_cast<std::size_t>(expected_length))) {
            ADD_FAILURE() << "U+" << std::hex << c;
            if (++mismatches > 10) return;
        }
    }
}

TEST(LowerCase, KeepsBytesThatAreNotUtf8AndLoneSurrogates) {
    const std::string high = "\xed\xa0\xbd";  // U+D83D in its three-byte form
    const std::string low = "\xed\xb8\x80";   // U+DE00
    const TextCase cases[] = {
        {"\xff" "ABC", "\xff" "abc"},                  // without ICU
        {"\xffÉ", "\xff" "é"},                      // through ICU
        {"É\xc3", "é\xc3"},                         // cut-off sequence at the end
        {"A" + high + "B", "a" + high + "b"},
        {"É" + high + low, "é" + high + low},       // a surrogate pair stays two lone halves
        {"ΑΣ\xff", "ας\xff"},                       // a stray byte ends the word like a symbol
        {"Α\xffΣ", "α\xffσ"},
        {"\x80\xbf\xc0\xc1\xf5", "\x80\xbf\xc0\xc1\xf5"},
    };
    for (const auto& c : cases) EXPECT_EQ(lower_case(c.input), c.expected) << c.input;
}

TEST(LowerCase, AppendsToExistingText) {
    std::string out = "Keep:";
    support::append_lower_case("ΟΔΟΣ", out);
    EXPECT_EQ(out, "Keep:οδος");
}

struct NumberCase {
    std::string text;
    std::optional<std::string> expected;
};

TEST(ParseWholeNumber, GivesTheDecimalTextOfSignedDigitsOfAnyScriptWithSingleUnderscores) {
    const NumberCase cases[] = {
        {"0", "0"},
        {"12", "12"},
        {"１２", "12"},  // full-width
        {"٣٤", "34"},    // Arabic-Indic
        {"1_000", "1000"},
        {"1_0_0", "100"},
        {"0100", "100"},
        {"000", "0"},
        {"+5", "5"},
        {"-5", "-5"},
        {"-0", "0"},
        {"-00012", "-12"},
        {"9223372036854775808", "9223372036854775808"},  // of any size
        {"-１_000000000000000000000", "-1000000000000000000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_whole_number(c.text), c.expected) << c.text;
}

TEST(ParseWholeNumber, RejectsEverythingElse) {
    const char* const cases[] = {
        "", "+", "-", "1.0", "1e3", "0x10", "1 2", " 1", "1__0", "_1", "1_", "+_1", "--1", "+-1",
        "²", "一", "Ⅻ",
        "1\xff", "\xed\xa0\x80",
    };
    for (const char* text : cases) EXPECT_EQ(parse_whole_number(text), std::nullopt) << text;
}

}  // namespace
