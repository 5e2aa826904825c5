// Decoding Shift_JIS as code page 932 does, with JIS X 0208's own mapping of its characters.
#include "chart/shift_jis.h"

#include <algorithm>
#include <optional>

#include "json/utf8.h"

namespace chart {
namespace {

constexpr unsigned char HALF_WIDTH_KATAKANA_FIRST = 0xA1;
constexpr unsigned char HALF_WIDTH_KATAKANA_LAST = 0xDF;
constexpr char16_t HALF_WIDTH_KATAKANA_BASE = 0xFF61;

// 0xF0 to 0xF9 lead the user-defined area, which holds no characters; their pairs are
// still taken whole.
bool is_lead_byte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

bool is_trail_byte(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

std::optional<char16_t> lookup_in(std::span<const ShiftJisMapping> table, std::uint16_t code) {
    const auto it = std::lower_bound(table.begin(), table.end(), code,
                                     [](const ShiftJisMapping& m, std::uint16_t c) { return m.shift_jis < c; });
    if (it == table.end() || it->shift_jis != code) return std::nullopt;
    return it->unicode;
}

// The two tables hold no code in common.
std::optional<char16_t> lookup(std::uint16_t code) {
    if (const auto c = lookup_in(jis0208_table(), code)) return c;
    return lookup_in(cp932_extension_table(), code);
}

}  // namespace

std::string decode_shift_jis(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
        } else if (b >= HALF_WIDTH_KATAKANA_FIRST && b <= HALF_WIDTH_KATAKANA_LAST) {
            json::append_utf8(out, static_cast<char32_t>(HALF_WIDTH_KATAKANA_BASE + (b - HALF_WIDTH_KATAKANA_FIRST)));
        } else if (is_lead_byte(b) && i + 1 < bytes.size() && is_trail_byte(static_cast<unsigned char>(bytes[i + 1]))) {
            const auto trail = static_cast<unsigned char>(bytes[i + 1]);
            if (const auto c = lookup(static_cast<std::uint16_t>(b << 8 | trail))) {
                json::append_utf8(out, *c);
            } else {
                out.append(json::REPLACEMENT_CHARACTER_UTF8);
            }
            ++i;
        } else {
            out.append(json::REPLACEMENT_CHARACTER_UTF8);
        }
    }
    return out;
}

}  // namespace chart
