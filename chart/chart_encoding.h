#pragma once
// Which encoding a chart's header lines are in, UTF-8 or Shift_JIS, and their decoding.
#include <string>
#include <string_view>
#include <vector>

namespace chart {

// Charts are Shift_JIS by tradition; many newer ones are UTF-8.
enum class ChartEncoding { shift_jis, utf8 };

// "Shift_JIS" or "UTF-8", as the status line names it.
std::string_view encoding_name(ChartEncoding encoding);

// The encoding of a chart whose header lines (the lines the header reader reads, as raw
// bytes without their line ends) are `lines`: UTF-8 when the first line begins with the
// UTF-8 byte-order mark, which is then removed from it, or when every line is
// well-formed UTF-8 and at least one holds a byte above 0x7F; otherwise Shift_JIS.
//
// The whole of the header lines decides, not the first lines alone: Shift_JIS text of a
// few characters can happen to be well-formed UTF-8 ("菫色" is the bytes E4 BF 90 46,
// which read as UTF-8 "俐F"), and the more of a chart's Japanese is seen, the less likely
// that is. Such a chart with nothing else outside ASCII in its header lines is read as
// UTF-8. A chart that is UTF-8 at first but has a byte sequence that is not UTF-8 in a
// later header line is read as Shift_JIS throughout; what comes after the header lines
// does not count.
ChartEncoding take_chart_encoding(std::vector<std::string>& lines);

// One line decoded to UTF-8. What cannot be decoded becomes U+FFFD: in UTF-8 (where that
// is possible only after a byte-order mark) each maximal ill-formed subpart, in Shift_JIS
// as decode_shift_jis says.
std::string decode_chart_line(std::string_view bytes, ChartEncoding encoding);

}  // namespace chart
