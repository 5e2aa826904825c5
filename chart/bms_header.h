#pragma once
// Reading #TITLE, #GENRE and #ARTIST from the header of a BMS chart file.
#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chart/chart_encoding.h"

namespace chart {

// Only this many lines from the top of a chart are read; the header sits there.
inline constexpr std::size_t BMS_HEADER_MAX_LINES = 500;

enum class HeaderField { title, genre, artist };
// In the order in which the reader looks for them and messages name them.
inline constexpr std::array<HeaderField, 3> HEADER_FIELDS = {HeaderField::title, HeaderField::genre,
                                                             HeaderField::artist};

// The word of a header line without its "#": "TITLE", "GENRE" or "ARTIST".
std::string_view header_word(HeaderField field);

// A header line whose value holds characters that could not be decoded.
struct UnreadableLine {
    std::size_t number;  // from 1
    std::string bytes;   // as in the file, without the line end (and a byte-order mark)
    bool operator==(const UnreadableLine&) const = default;
};

// Each value, when present, is non-empty and has no white space at either end.
struct BmsHeader {
    std::optional<std::string> title;
    std::optional<std::string> genre;
    std::optional<std::string> artist;
    // The encoding the header lines were read in; Shift_JIS when none could be read.
    ChartEncoding encoding = ChartEncoding::shift_jis;
    // The lines the values were taken from, where a value holds characters that could not
    // be decoded, in file order.
    std::vector<UnreadableLine> unreadable_lines;
    // The error's text (support::error_text) when the file could not be opened or read;
    // the values are then those of the lines read before the failure.
    std::optional<std::string> read_error;

    bool complete() const { return title && genre && artist; }
    const std::optional<std::string>& value(HeaderField field) const;
    // Whether the field's value holds U+FFFD, which stands where bytes could not be
    // decoded. False for a missing value.
    bool has_unreadable_characters(HeaderField field) const;
};

// Reads the chart's first BMS_HEADER_MAX_LINES lines (LF, CR and CR LF end a line; fewer
// at the end of the file), its header lines, decides their encoding from all of them
// (take_chart_encoding) and looks for the values line by line in the decoded text; the
// search stops once all three values are present. A later line replaces an earlier value.
// Each line of unreadable_lines is logged as
// "[WARN] BMS unreadable characters: {path} line {n}: {bytes}", the bytes in hex
// ("23 54 87 40"), at most support::VALUE_CHARACTERS / 3 of them, then " …" when there are more.
// A file that cannot be opened or read, or is not a regular file, is logged as
// "[WARN] BMS parse failed: {error}", sets read_error and gives the values of the lines
// read before the failure. Never throws.
BmsHeader parse_bms_header(const std::filesystem::path& path);

}  // namespace chart
