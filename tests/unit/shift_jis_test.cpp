#include "chart/shift_jis.h"

#include <gtest/gtest.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <string>

namespace {

// A byte string from a literal that may hold NUL bytes.
template <std::size_t N>
std::string bytes(const char (&literal)[N]) {
    return std::string(literal, N - 1);
}

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::string expected;  // UTF-8
    friend void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }
};

class DecodeShiftJis : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeShiftJis, Decodes) { EXPECT_EQ(chart::decode_shift_jis(GetParam().bytes), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeShiftJis,
    ::testing::Values(
        DecodeCase{"AsciiWithBackslashAndTilde", bytes("#TITLE a\\b~\t\x00\x1f"), bytes("#TITLE a\\b~\t\x00\x1f")},
        DecodeCase{"HalfWidthKatakanaEnds", "\xA1\xB1\xDF", "｡ｱﾟ"},
        DecodeCase{"Kana", "\x82\xA0\x83\x41", "あア"},
        DecodeCase{"FirstAndLastKanji", "\x88\x9F\xEA\xA4", "亜熙"},
        DecodeCase{"IdeographicSpace", "\x81\x40", "\u3000"},
        DecodeCase{"HorizontalBar", "\x81\x5C", "\u2015"},
        DecodeCase{"FullWidthReverseSolidus", "\x81\x5F", "\uFF3C"},
        DecodeCase{"WaveDash", "\x81\x60", "\u301C"},
        DecodeCase{"DoubleVerticalLine", "\x81\x61", "\u2016"},
        DecodeCase{"MinusSign", "\x81\x7C", "\u2212"},
        DecodeCase{"CentPoundNot", "\x81\x91\x81\x92\x81\xCA", "\u00A2\u00A3\u00AC"},
        // Code page 932 extensions: only the second byte survives.
        DecodeCase{"NecRow13CircledOne", "A\x87\x40Z", "A@Z"},
        DecodeCase{"IbmExtensionRow89", "\xED\x40", "@"},
        DecodeCase{"LeadBeyondRow84", "\xEB\x41\xEF\xA0", "A"},
        DecodeCase{"UnassignedCellTrailIsKatakana", "\x81\xAD", "ｭ"},
        DecodeCase{"UnassignedCellThenPair", "\xEA\xA5\x82\xA0", "･あ"},
        DecodeCase{"LoneLeadAtEnd", "ab\x82", "ab"},
        DecodeCase{"LeadBeforeByteOutsideTrailRange", "\x82\x7F\x82\x30\x81\n", "\x7F" "0\n"},
        DecodeCase{"UnassignedCellWhoseTrailStartsAPair", "\x84\xE0\x40", "漾"},
        DecodeCase{"NeverLeadOrCharacter", "\x80\xA0\xFD\xFE\xFFx", "x"}),
    [](const auto& info) { return std::string(info.param.name); });

bool is_lead(unsigned b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEA); }
bool is_trail(unsigned b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

TEST(Jis0208Table, HoldsExactlyRowsOneToEightAndSixteenToEightyFour) {
    const auto table = chart::jis0208_table();
    ASSERT_EQ(table.size(), 6879u);
    EXPECT_TRUE(std::is_sorted(table.begin(), table.end(),
                               [](const auto& a, const auto& b) { return a.shift_jis <= b.shift_jis; }));
    EXPECT_EQ(table.front().shift_jis, 0x8140);  // 1-1
    EXPECT_EQ(table.back().shift_jis, 0xEAA4);   // 84-6
    for (const chart::Jis0208Mapping& m : table) {
        EXPECT_TRUE(is_lead(m.shift_jis >> 8) && is_trail(m.shift_jis & 0xFF)) << std::hex << m.shift_jis;
        // Rows 9 to 15 run from 0x8540 to 0x889E.
        EXPECT_FALSE(m.shift_jis >= 0x8540 && m.shift_jis <= 0x889E) << std::hex << m.shift_jis;
    }
}

// Every pair in the lead and trail ranges either is a table character or loses its lead
// byte, leaving the trail byte to decode on its own.
TEST(Jis0208Table, EveryPairDecodesToItsCharacterOrToItsTrailByteAlone) {
    const auto table = chart::jis0208_table();
    std::size_t decoded_pairs = 0;
    for (unsigned lead = 0x81; lead <= 0xEA; ++lead) {
        if (!is_lead(lead)) continue;
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            if (!is_trail(trail)) continue;
            const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
            const std::string decoded = chart::decode_shift_jis(pair);
            const auto entry = std::find_if(table.begin(), table.end(),
                                            [&](const auto& m) { return m.shift_jis == (lead << 8 | trail); });
            if (entry == table.end()) {
                EXPECT_EQ(decoded, chart::decode_shift_jis(pair.substr(1))) << std::hex << lead << trail;
                continue;
            }
            std::string expected;
            icu::UnicodeString(static_cast<UChar>(entry->unicode)).toUTF8String(expected);
            EXPECT_EQ(decoded, expected) << std::hex << lead << trail;
            ++decoded_pairs;
        }
    }
    EXPECT_EQ(decoded_pairs, 6879u);
}

}  // namespace
