#include "chart/shift_jis.h"

#include <algorithm>
#include <optional>

#include "json/utf8.h"

namespace chart {
namespace {

constexpr unsigned char HALF_WIDTH_KATAKANA_FIRST = 0xA1;
constexpr unsigned char HALF_WIDTH_KATAKANA_LAST = 0xDF;
constexpr char16_t HALF_WIDTH_KATAKANA_BASE = 0xFF61;

// Lead bytes of rows 1 to 84; 0xEB to 0xEF would address rows 85 to 94, which JIS X
// 0208 leaves empty, so they are not even tried.
bool is_lead_byte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEA); }

bool is_trail_byte(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

std::optional<char16_t> lookup(std::uint16_t code) {
    const std::span<const Jis0208Mapping> table = jis0208_table();
    const auto it = std::lower_bound(table.begin(), table.end(), code,
                                     [](const Jis0208Mapping& m, std::uint16_t c) { return m.shift_jis < c; });
    if (it == table.end() || it->shift_jis != code) return std::nullopt;
    return it->unicode;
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
                ++i;
            }
        }
        // Anything else is undecodable and loses only this byte.
    }
    return out;
}

}  // namespace chart
