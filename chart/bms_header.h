#pragma once
// Reading #TITLE, #GENRE and #ARTIST from the header of a BMS chart file.
#include <filesystem>
#include <optional>
#include <string>

namespace chart {

// Only this many lines from the top of a chart are read; the header sits there.
inline constexpr int BMS_HEADER_MAX_LINES = 500;

// Each value, when present, is non-empty and has no white space at either end.
struct BmsHeader {
    std::optional<std::string> title;
    std::optional<std::string> genre;
    std::optional<std::string> artist;

    bool complete() const { return title && genre && artist; }
};

// Reads the chart as Shift_JIS (JIS X 0208) text, line by line (LF, CR and CR LF end a
// line), up to BMS_HEADER_MAX_LINES lines and no further than needed: reading stops once
// all three values are present. A later line replaces an earlier value. A file that
// cannot be opened or read, or is not a regular file, is logged as
// "[WARN] BMS parse failed: {error}" and gives the values found before the failure.
// Never throws.
BmsHeader parse_bms_header(const std::filesystem::path& path);

}  // namespace chart
