#pragma once
// Shift_JIS as Windows writes it (code page 932), decoded to UTF-8.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace chart {

// One two-byte Shift_JIS code and its character (every one lies in the BMP).
struct ShiftJisMapping {
    std::uint16_t shift_jis;
    char16_t unicode;
};

// The 6879 characters of JIS X 0208, sorted by Shift_JIS code, as the Unicode
// Consortium maps them (0x8160 is the wave dash U+301C, 0x817C the minus sign U+2212,
// 0x8191 the cent sign U+00A2), except 0x815F, which is U+FF3C. Generated into
// jis0208_table.cpp by scripts/generate_jis0208_table.
std::span<const ShiftJisMapping> jis0208_table();

// The 845 characters code page 932 adds to JIS X 0208, sorted by Shift_JIS code: NEC row
// 13 (0x8740 to 0x879C: circled digits, Roman numerals, ...), the NEC-selected IBM
// extensions (0xED40 to 0xEEFC) and the IBM extensions (0xFA40 to 0xFC4B), each code as
// code page 932 decodes it, so a character with several codes decodes from each.
// Generated into cp932_extension_table.cpp by scripts/generate_cp932_extension_table.
std::span<const ShiftJisMapping> cp932_extension_table();

// Decodes byte by byte:
// - 0x00 to 0x7F: ASCII (0x5C is the backslash, 0x7E the tilde);
// - 0xA1 to 0xDF: half-width katakana U+FF61 to U+FF9F;
// - a lead byte (0x81 to 0x9F, 0xE0 to 0xFC) and a trail byte (0x40 to 0x7E, 0x80 to
//   0xFC): the pair's character from the two tables above, or one U+FFFD when it has
//   none; the pair is taken whole either way, so its trail byte never shows up as a
//   character of its own;
// - a lead byte followed by any other byte or by the end: U+FFFD, and the next byte is
//   decoded afresh;
// - 0x80, 0xA0 and 0xFD to 0xFF: U+FFFD.
std::string decode_shift_jis(std::string_view bytes);

}  // namespace chart
