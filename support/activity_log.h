#pragma once
// The activity log: time-stamped lines appended to log_file(), rotated at 1000 lines.
#include <cstddef>
#include <string_view>

namespace support {

inline constexpr int LOG_ROTATE_LINES = 1000;
// The most characters a path can have: Windows takes paths of up to 32,767 UTF-16 units,
// Linux's take up to 4,096 bytes.
inline constexpr std::size_t LONGEST_PATH_CHARACTERS = 32767;
// A longer message is cut (excerpt, error_text.h). Values quoted from a file are cut
// where they enter a message (value_excerpt), so the program's own messages are words,
// values of a few hundred characters and whole paths; the cap lies far above them, room
// for eight of the longest paths, so that a path is never cut. What it protects against is
// a text of any length that nothing cut, such as a library's error quoting its input:
// one such message must not fill the log.
inline constexpr std::size_t LOG_MESSAGE_CHARACTERS = 8 * LONGEST_PATH_CHARACTERS;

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
