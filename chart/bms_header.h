#pragma once
// Reading #TITLE, #GENRE and #ARTIST from the header of a BMS chart file.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "chart/chart_encoding.h"

namespace chart {

// Only this many lines from the top of a chart are read; the header sits there.
inline constexpr std::size_t BMS_HEADER_MAX_LINES = 500;

// Each value, when present, is non-empty and has no white space at either end.
struct BmsHeader {
    std::optional<std::string> title;
    std::optional<std::string> genre;
    std::optional<std::string> artist;
    // The encoding the header lines were read in; Shift_JIS when none could be read.
    ChartEncoding encoding = ChartEncoding::shift_jis;

    bool complete() const { return title && genre && artist; }
};

// Reads the chart's first BMS_HEADER_MAX_LINES lines (LF, CR and CR LF end a line; fewer
// at the end of the file), its header lines, decides their encoding from all of them
// (take_chart_encoding) and looks for the values line by line in the decoded text; the
// search stops once all three values are present. A later line replaces an earlier value.
// A file that cannot be opened or read, or is not a regular file, is logged as
// "[WARN] BMS parse failed: {error}" and gives the values of the lines read before the
// failure. Never throws.
BmsHeader parse_bms_header(const std::filesystem::path& path);

}  // namespace chart
