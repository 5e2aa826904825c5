#pragma once
// Unicode rules shared by search, the integer rule, song id coercion and chart headers.
// All texts are UTF-8.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace support {

// The character that starts at byte `pos` (< text.size()) and its length in bytes; the
// length is 0 when the bytes there are not one well-formed UTF-8 sequence. Surrogates
// (U+D800 to U+DFFF) in their three-byte form count as well-formed only with
// `allow_surrogates`: json::Value texts hold a lone surrogate that way.
struct Utf8Char {
    char32_t code_point;
    std::size_t length;
};
Utf8Char decode_utf8_at(std::string_view text, std::size_t pos, bool allow_surrogates);

// Appends the UTF-8 bytes of code point `c` (a surrogate gets its three-byte form).
void append_utf8(std::string& out, char32_t c);

// True for characters with the White_Space property and for U+001C to U+001F.
bool is_trim_space(char32_t c);

// `text` without trim spaces at either end.
std::string_view trim_spaces(std::string_view text);

// Unicode full lower-case mapping (with final sigma), independent of locale.
// Bytes that are not UTF-8, and lone surrogates, are kept as they are.
std::string lower_case(std::string_view text);
// lower_case(text) appended to `out`, so that a caller in a loop can reuse one buffer.
void append_lower_case(std::string_view text, std::string& out);

// A whole number in base 10: optional + or -, then digits of general category Nd, with
// single underscores allowed between two digits. No spaces anywhere (trim first).
// Nothing when the text is not such a number or does not fit in int64_t.
std::optional<std::int64_t> parse_whole_number(std::string_view text);

}  // namespace support
