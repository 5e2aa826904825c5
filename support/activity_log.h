#pragma once
// The activity log: time-stamped lines appended to log_file(), rotated at 1000 lines.
#include <cstddef>
#include <string_view>

namespace support {

inline constexpr int LOG_ROTATE_LINES = 1000;
// A longer message is cut (excerpt, error_text.h): a value quoted from a file, however
// long, leaves a line that can be read.
inline constexpr std::size_t LOG_MESSAGE_CHARACTERS = 2000;

// Appends "YYYY-MM-DD HH:MM:SS {msg}" and a line break, the message cut to
// LOG_MESSAGE_CHARACTERS. Rotates a log of 1000 lines or more to the first free
// "app_{n}.log" (n = 2, 3, ...) first. The log is counted once and its count kept while
// the file is only appended to by this process (its size, times and identity are as this
// process left them); any other change is counted anew.
// Never throws; a line that cannot be written is lost.
void log(std::string_view msg);

// Counts lines as the rotation does: LF, CR and CR LF end a line, a last line without
// an ending counts when it is not empty, and bytes that are not UTF-8 are dropped.
std::size_t count_log_lines(std::string_view bytes);

}  // namespace support
