/*
 * Both conversions walk the bytes once, rewrite only the sequences that the two forms spell
 * differently, and copy everything else byte by byte. Malformed or cut-off input therefore passes
 * through without an error being reported. The helpers check bounds themselves, so the loops may
 * probe past the end of the text.
 */
#include "toolkit/tcl_text.h"

#include <cstdint>

namespace tk {
namespace {

void append_three_byte(std::string& out, std::uint32_t unit) {
    out += static_cast<char>(0xE0 | (unit >> 12));
    out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (unit & 0x3F));
}

void append_four_byte(std::string& out, std::uint32_t cp) {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
}

unsigned char byte_at(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

bool is_continuation(std::string_view s, std::size_t i) {
    return i < s.size() && (byte_at(s, i) & 0xC0) == 0x80;
}

// The 16-bit unit of a three-byte sequence at `i`, when one stands there.
bool three_byte_unit(std::string_view s, std::size_t i, std::uint32_t& unit) {
    // The bounds test comes first because from_tcl_text also asks at i + 3, which may lie beyond
    // the end.
    if (i + 2 >= s.size() || (byte_at(s, i) & 0xF0) != 0xE0 || !is_continuation(s, i + 1) ||
        !is_continuation(s, i + 2)) {
        return false;
    }
    unit = ((byte_at(s, i) & 0x0F) << 12) | ((byte_at(s, i + 1) & 0x3F) << 6) | (byte_at(s, i + 2) & 0x3F);
    return true;
}

bool is_high_surrogate(std::uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low_surrogate(std::uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

bool differs_in_tcl(std::string_view utf8) {
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0 || b >= 0xF0) return true;  // U+0000, or the lead byte of a four-byte sequence
    }
    return false;
}

std::string to_tcl_text(std::string_view utf8) {
    std::string out;
    // Only a starting size: a four-byte character grows to six bytes and U+0000 to two.
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char b = byte_at(utf8, i);
        if (b == 0) {
            out += "\xC0\x80";
            ++i;
        } else if ((b & 0xF8) == 0xF0 && is_continuation(utf8, i + 1) && is_continuation(utf8, i + 2) &&
                   is_continuation(utf8, i + 3)) {
            const std::uint32_t cp = ((b & 0x07) << 18) | ((byte_at(utf8, i + 1) & 0x3F) << 12) |
                                     ((byte_at(utf8, i + 2) & 0x3F) << 6) | (byte_at(utf8, i + 3) & 0x3F);
            // U+1F3B5 gives v = 0xF3B5; its top ten bits make the high surrogate 0xD83C and its
            // low ten bits the low surrogate 0xDFB5.
            const std::uint32_t v = cp - 0x10000;
            append_three_byte(out, 0xD800 | (v >> 10));
            append_three_byte(out, 0xDC00 | (v & 0x3FF));
            i += 4;
        } else {
            out += static_cast<char>(b);
            ++i;
        }
    }
    return out;
}

std::string from_tcl_text(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char b = byte_at(s, i);
        std::uint32_t high = 0;
        std::uint32_t low = 0;
        if (b == 0xC0 && i + 1 < s.size() && byte_at(s, i + 1) == 0x80) {
            out += '\0';
            i += 2;
        } else if (three_byte_unit(s, i, high) && is_high_surrogate(high) && three_byte_unit(s, i + 3, low) &&
                   is_low_surrogate(low)) {
            // Reverses the split: 0xD83C and 0xDFB5 give 0x10000 + 0xF000 + 0x3B5 = 0x1F3B5.
            append_four_byte(out, 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00));
            i += 6;
        } else {
            out += static_cast<char>(b);
            ++i;
        }
    }
    return out;
}

}  // namespace tk
