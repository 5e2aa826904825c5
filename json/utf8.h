#pragma once
// One UTF-8 character at a time: decoding at a position and encoding a code point.
#include <string>
#include <string_view>

namespace json {

// U+FFFD, which stands in decoded text where bytes could not be decoded.
inline constexpr std::string_view REPLACEMENT_CHARACTER_UTF8 = "\xEF\xBF\xBD";

// Whether `byte` continues a multi-byte sequence rather than starting a character.
inline bool is_continuation_byte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The character that starts at byte `pos` (< text.size()) and its length in bytes; the
// length is 0 when the bytes there are not one well-formed UTF-8 sequence. Surrogates
// (U+D800 to U+DFFF) in their three-byte form count as well-formed only with
// `allow_surrogates`: json::Value texts hold a lone surrogate that way.
struct Utf8Char {
    char32_t code_point;
    std::size_t length;
};
Utf8Char decode_utf8_at(std::string_view text, std::size_t pos, bool allow_surrogates);

// Whether `bytes` are well-formed UTF-8 throughout (no surrogates, no overlong forms).
bool is_utf8(std::string_view bytes);

// `bytes` without what is not well-formed UTF-8, dropped a byte at a time: a byte that
// starts no well-formed sequence goes, and the next byte is tried afresh.
std::string without_invalid_utf8(std::string_view bytes);

// `bytes` with each maximal ill-formed subpart (a byte that starts no sequence, or the
// start of a sequence that the next byte or the end breaks off) replaced by U+FFFD, as
// the Unicode Standard recommends: "\xE3\x81" gives one U+FFFD, "\xC0\xAF" two.
std::string with_invalid_utf8_replaced(std::string_view bytes);

// Appends the UTF-8 bytes of code point `c` (a surrogate gets its three-byte form).
void append_utf8(std::string& out, char32_t c);

// check_utf8 of a piece of a larger text, whose first byte stands at byte `offset` of
// the whole (the error names the offset in the whole). Returns the piece's characters.
std::size_t check_utf8_piece(std::string_view bytes, std::size_t offset);

}  // namespace json
