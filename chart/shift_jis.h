#pragma once
// Shift_JIS as JIS X 0208 defines it (not Windows code page 932), decoded to UTF-8.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace chart {

// One two-byte Shift_JIS code and its character (all of JIS X 0208 lies in the BMP).
struct Jis0208Mapping {
    std::uint16_t shift_jis;
    char16_t unicode;
};

// The 6879 characters of JIS X 0208, sorted by Shift_JIS code, as the Unicode
// Consortium maps them, except 0x815F, which is U+FF3C. Generated into
// jis0208_table.cpp by scripts/generate_jis0208_table.
std::span<const Jis0208Mapping> jis0208_table();

// Decodes byte by byte: ASCII, half-width katakana (0xA1 to 0xDF) and JIS X 0208 pairs.
// An undecodable sequence loses its first byte only and decoding goes on at the next
// byte, so the second byte of a code page 932 extension can survive on its own.
std::string decode_shift_jis(std::string_view bytes);

}  // namespace chart
