#pragma once
// Unicode rules shared by search, the integer rule, song id coercion and chart headers.
// All texts are UTF-8.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace support {

// True for characters with the White_Space property and for U+001C to U+001F.
bool is_trim_space(char32_t c);

// `text` without trim spaces at either end.
std::string_view trim_spaces(std::string_view text);

// Unicode full lower-case mapping (with final sigma), independent of locale.
// Bytes that are not UTF-8, and lone surrogates, are kept as they are.
std::string lower_case(std::string_view text);
// lower_case(text) appended to `out`, so that a caller in a loop can reuse one buffer.
void append_lower_case(std::string_view text, std::string& out);

// A whole number in base 10, of any size: optional + or -, then digits of general
// category Nd, with single underscores allowed between two digits. No spaces anywhere
// (trim first). Gives the number's decimal text: "-" before a negative number, then ASCII
// digits without leading zeros ("0" for zero). Nothing when the text is not such a number.
std::optional<std::string> parse_whole_number(std::string_view text);

}  // namespace support
