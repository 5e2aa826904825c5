#pragma once
// What an error says to the user in an error box and in the log, and how a value quoted
// from a file is cut before it enters such a text.
//
// Only values are ever cut, where they enter a message: error_text, the status line and
// the log take what they are given whole. A path reaches a message through
// platform::display_path and never through value_excerpt, so no path is ever cut.
#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

namespace support {

// Said instead of the library's texts ("std::bad_alloc") when memory ran out, which in
// this editor means a file too large to hold.
inline constexpr const char* OUT_OF_MEMORY_TEXT = "メモリが足りません（ファイルが大きすぎます）";

// The most characters of a value from a file that a message quotes: a song id or a title
// of any length must still leave a box that fits on the screen and a log line that can be
// read.
inline constexpr std::size_t VALUE_CHARACTERS = 200;

// True for std::bad_alloc and std::length_error: a size beyond what memory can hold.
bool is_out_of_memory(const std::exception& error);

// OUT_OF_MEMORY_TEXT when memory ran out, else the error's own text, whole.
std::string error_text(const std::exception& error);

// What a program wrote for people to read, such as its standard error, as a part of one
// log line: without bytes that are not UTF-8, each run of white space (line breaks too)
// one space, none at either end, and cut as a value is (VALUE_CHARACTERS): it is not
// the program's own text.
std::string one_line_excerpt(std::string_view output);

// `value`, a text read from a file (a song id, a title), as a message quotes it: cut to
// VALUE_CHARACTERS (see excerpt).
std::string value_excerpt(std::string_view value);

// `text` (UTF-8) when it has at most `max_characters` characters, else its first
// characters followed by "…", `max_characters` in all.
std::string excerpt(std::string_view text, std::size_t max_characters);

}  // namespace support
