/*
 * Checks the Shift_JIS decoder and the two mapping tables for it. Named cases give bytes and the
 * UTF-8 expected from decode_shift_jis, including what becomes of undecodable input. Further tests
 * check size, order and code ranges of the tables. The last test joins the two: it decodes each
 * possible pair of lead and trail byte and compares the result with a plain search of the tables.
 */
#include "chart/shift_jis.h"

#include <gtest/gtest.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <optional>
#include <span>
#include <string>

namespace {

// A byte string from a literal that may hold NUL bytes.
template <std::size_t N>
std::string bytes(const char (&literal)[N]) {
    // N counts the literal's closing NUL, hence N - 1. The length is passed because a string built
    // from the pointer alone would end at the first NUL inside.
    return std::string(literal, N - 1);
}

// PrintTo makes GoogleTest show the case's name instead of its raw bytes.
struct DecodeCase {
    const char* name;
    std::string bytes;
    std::string expected;  // UTF-8
    friend void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }
};

class DecodeShiftJis : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeShiftJis, Decodes) { EXPECT_EQ(chart::decode_shift_jis(GetParam().bytes), GetParam().expected); }

// An unassigned pair is consumed whole: 84 E0 40 gives one U+FFFD and then @. A lead byte before a
// byte outside the trail range is replaced alone, and that next byte decodes by itself: 82 30
// gives U+FFFD and 0. The names become part of the test names, so they must be unique and hold no
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeShiftJis,
    ::testing::Values(
        DecodeCase{"AsciiWithBackslashAndTilde", bytes("#TITLE a\\b~\t\x00\x1f"), bytes("#TITLE a\\b~\t\x00\x1f")},
        DecodeCase{"HalfWidthKatakanaEnds", "\xA1\xB1\xDF", "｡ｱﾟ"},
        DecodeCase{"Kana", "\x82\xA0\x83\x41", "あア"},
        DecodeCase{"FirstAndLastKanji", "\x88\x9F\xEA\xA4", "亜熙"},
        DecodeCase{"IdeographicSpace", "\x81\x40", "\u3000"},
        // Where JIS X 0208 and code page 932 map a code differently, JIS X 0208 decides.
        DecodeCase{"HorizontalBar", "\x81\x5C", "\u2015"},
        DecodeCase{"FullWidthReverseSolidus", "\x81\x5F", "\uFF3C"},
        DecodeCase{"WaveDash", "\x81\x60", "\u301C"},
        DecodeCase{"DoubleVerticalLine", "\x81\x61", "\u2016"},
        DecodeCase{"MinusSign", "\x81\x7C", "\u2212"},
        DecodeCase{"CentPoundNot", "\x81\x91\x81\x92\x81\xCA", "\u00A2\u00A3\u00AC"},
        // The extensions of code page 932.
        DecodeCase{"NecRow13CircledOne", "A\x87\x40Z", "A①Z"},
        DecodeCase{"NecRow13RomanTwo", "\x87\x55", "Ⅱ"},
        DecodeCase{"NecRow13Last", "\x87\x9C", "∪"},
        DecodeCase{"NecSelectedIbmFirst", "\xED\x40", "纊"},
        DecodeCase{"IbmLast", "\xFC\x4B", "黑"},
        DecodeCase{"TakaAsIbmAndAsNecSelected", "\xFB\xFC\xEE\xE0", "髙髙"},
        DecodeCase{"SakiAsIbmAndAsNecSelected", "\xFA\xB1\xED\x95", "﨑﨑"},
        DecodeCase{"TokuAsIbm", "\xFA\xBA", "德"},
        DecodeCase{"BecauseFromJisNecAndIbm", "\x81\xE6\x87\x9A\xFA\x5B", "∵∵∵"},
        DecodeCase{"NearlyEqualFromJisAndNec", "\x81\xE0\x87\x90", "≒≒"},
        DecodeCase{"NotSignFromIbmIsFullWidth", "\xEE\xF9\xFA\x54", "\uFFE2\uFFE2"},
        // Undecodable: a pair is taken whole, anything else byte by byte.
        DecodeCase{"GapInNecRow13", "\x87\x76", "\uFFFD"},
        DecodeCase{"GapInNecSelectedIbm", "\xEE\xED", "\uFFFD"},
        DecodeCase{"UserDefinedArea", "\xF0\x40\xF9\xFC", "\uFFFD\uFFFD"},
        DecodeCase{"LeadWithoutRowInJis", "\xEB\x41\xEF\xA0", "\uFFFD\uFFFD"},
        DecodeCase{"UnassignedCellTrailIsNoKatakana", "\x81\xAD", "\uFFFD"},
        DecodeCase{"UnassignedCellTrailIsNoAtSign", "\x84\xE0\x40", "\uFFFD@"},
        DecodeCase{"UnassignedCellThenPair", "\xEA\xA5\x82\xA0", "\uFFFDあ"},
        DecodeCase{"LoneLeadAtEnd", "ab\x82", "ab\uFFFD"},
        DecodeCase{"LeadBeforeByteOutsideTrailRange", "\x82\x7F\x82\x30\xFC\xFD\x81\n",
                   "\uFFFD\x7F\uFFFD" "0\uFFFD\uFFFD\uFFFD\n"},
        DecodeCase{"NeverLeadOrCharacter", "\x80\xA0\xFD\xFE\xFFx", "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFDx"}),
    [](const auto& info) { return std::string(info.param.name); });

// The gap from 0xA0 to 0xDF holds the half-width katakana, which are single bytes.
bool is_lead(unsigned b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
// 0x7F lies inside the range but is no trail byte, which leaves 188 values.
bool is_trail(unsigned b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// is_sorted asks whether a code compares before the one ahead of it, so <= refuses equal
// neighbours too: the codes must rise strictly, without duplicates.
bool is_sorted_by_code(std::span<const chart::ShiftJisMapping> table) {
    return std::is_sorted(table.begin(), table.end(),
                          [](const auto& a, const auto& b) { return a.shift_jis <= b.shift_jis; });
}

// Searches from the front without relying on the table's order, so the result does not depend on
// the sorting checked above.
std::optional<char16_t> find_in(std::span<const chart::ShiftJisMapping> table, unsigned code) {
    const auto entry = std::find_if(table.begin(), table.end(), [&](const auto& m) { return m.shift_jis == code; });
    if (entry == table.end()) return std::nullopt;
    return entry->unicode;
}

TEST(Jis0208Table, HoldsExactlyRowsOneToEightAndSixteenToEightyFour) {
    const auto table = chart::jis0208_table();
    // A wrong size ends the test here, so front and back are not called on an empty table.
    ASSERT_EQ(table.size(), 6879u);
    EXPECT_TRUE(is_sorted_by_code(table));
    EXPECT_EQ(table.front().shift_jis, 0x8140);  // 1-1
    EXPECT_EQ(table.back().shift_jis, 0xEAA4);   // 84-6
    for (const chart::ShiftJisMapping& m : table) {
        // The high byte of a code is the lead, the low byte the trail: 0x8140 splits into 0x81 and
        // 0x40.
        EXPECT_TRUE(is_lead(m.shift_jis >> 8) && is_trail(m.shift_jis & 0xFF)) << std::hex << m.shift_jis;
        // Rows 9 to 15 run from 0x8540 to 0x889E.
        EXPECT_FALSE(m.shift_jis >= 0x8540 && m.shift_jis <= 0x889E) << std::hex << m.shift_jis;
    }
}

TEST(Cp932ExtensionTable, HoldsTheThreeBlocksAndNothingOfJis0208) {
    const auto table = chart::cp932_extension_table();
    ASSERT_EQ(table.size(), 845u);
    EXPECT_TRUE(is_sorted_by_code(table));
    std::size_t nec = 0, nec_selected_ibm = 0, ibm = 0;
    for (const chart::ShiftJisMapping& m : table) {
        EXPECT_TRUE(is_lead(m.shift_jis >> 8) && is_trail(m.shift_jis & 0xFF)) << std::hex << m.shift_jis;
        // No code may be in both tables, so it does not matter which one is searched first.
        EXPECT_FALSE(find_in(chart::jis0208_table(), m.shift_jis)) << std::hex << m.shift_jis;
        // Each comparison adds 0 or 1. The blocks do not overlap and 83 + 374 + 388 is 845, the
        // size of the table, so no entry lies outside them.
        nec += m.shift_jis >= 0x8740 && m.shift_jis <= 0x879C;
        nec_selected_ibm += m.shift_jis >= 0xED40 && m.shift_jis <= 0xEEFC;
        ibm += m.shift_jis >= 0xFA40 && m.shift_jis <= 0xFC4B;
    }
    EXPECT_EQ(nec, 83u);
    EXPECT_EQ(nec_selected_ibm, 374u);
    EXPECT_EQ(ibm, 388u);
}

// Every pair of a lead and a trail byte is either a character of one of the tables or
// one U+FFFD: its trail byte never decodes on its own.
TEST(ShiftJisTables, EveryPairDecodesToItsCharacterOrToOneReplacementCharacter) {
    std::size_t decoded_pairs = 0;
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (!is_lead(lead)) continue;
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            if (!is_trail(trail)) continue;
            // Braces make a string of these two bytes; parentheses would mean a count and a fill
            // character.
            const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
            const unsigned code = lead << 8 | trail;
            std::optional<char16_t> unicode = find_in(chart::jis0208_table(), code);
            if (!unicode) unicode = find_in(chart::cp932_extension_table(), code);
            std::string expected = "\uFFFD";
            if (unicode) {
                // toUTF8String appends, so the replacement character has to go first.
                expected.clear();
                icu::UnicodeString(static_cast<UChar>(*unicode)).toUTF8String(expected);
                ++decoded_pairs;
            }
            EXPECT_EQ(chart::decode_shift_jis(pair), expected) << std::hex << code;
        }
    }
    // The total matches only if each entry of both tables was met as a pair.
    EXPECT_EQ(decoded_pairs, 6879u + 845u);
}

}  // namespace
