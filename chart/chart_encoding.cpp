// Telling a chart's encoding from its header lines, and decoding a line with it.
#include "chart/chart_encoding.h"

#include <algorithm>

#include "chart/shift_jis.h"
#include "json/utf8.h"

namespace chart {
namespace {

// Settles a single encoding for a chart from its raw header lines, then decodes line by line with
// it; take_chart_encoding must run first, because it also strips the byte-order mark, which would
// otherwise stand ahead of the first header word.
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

bool has_non_ascii(std::string_view bytes) {
    // Plain char may be signed, so without the cast a byte such as 0x83 could compare as negative.
    return std::any_of(bytes.begin(), bytes.end(), [](char b) { return static_cast<unsigned char>(b) >= 0x80; });
}

}  // namespace

std::string_view encoding_name(ChartEncoding encoding) {
    return encoding == ChartEncoding::utf8 ? "UTF-8" : "Shift_JIS";
}

ChartEncoding take_chart_encoding(std::vector<std::string>& lines) {
    if (!lines.empty() && lines.front().starts_with(BYTE_ORDER_MARK)) {
        lines.front().erase(0, BYTE_ORDER_MARK.size());
        return ChartEncoding::utf8;
    }
    // Lines of pure ASCII, or no lines, pass this test but fail the next, which makes them
    // Shift_JIS.
    const bool all_utf8 = std::all_of(lines.begin(), lines.end(), json::is_utf8);
    const bool any_non_ascii = std::any_of(lines.begin(), lines.end(), has_non_ascii);
    return all_utf8 && any_non_ascii ? ChartEncoding::utf8 : ChartEncoding::shift_jis;
}

std::string decode_chart_line(std::string_view bytes, ChartEncoding encoding) {
    return encoding == ChartEncoding::utf8 ? json::with_invalid_utf8_replaced(bytes) : decode_shift_jis(bytes);
}

}  // namespace chart
