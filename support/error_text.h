#pragma once
// What an error says to the user in an error box and in the log.
#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

namespace support {

// Said instead of the library's texts ("std::bad_alloc") when memory ran out, which in
// this editor means a file too large to hold.
inline constexpr const char* OUT_OF_MEMORY_TEXT = "メモリが足りません（ファイルが大きすぎます）";

// The longest line of an error's text, in characters. Errors quote values from the data
// file, such as a song id, at the end of their line; a value of any length must still
// leave a box that fits on the screen and a log line that can be read.
inline constexpr std::size_t ERROR_LINE_CHARACTERS = 200;

// True for std::bad_alloc and std::length_error: a size beyond what memory can hold.
bool is_out_of_memory(const std::exception& error);

// OUT_OF_MEMORY_TEXT when memory ran out, else the error's own text, each of its lines
// cut to ERROR_LINE_CHARACTERS (see excerpt).
std::string error_text(const std::exception& error);

// What a program wrote for people to read, such as its standard error, as a part of one
// log line: without bytes that are not UTF-8, each run of white space (line breaks too)
// one space, none at either end, and cut as excerpt cuts to ERROR_LINE_CHARACTERS.
std::string one_line_excerpt(std::string_view output);

// `text` (UTF-8) when it has at most `max_characters` characters, else its first
// characters followed by "…", `max_characters` in all.
std::string excerpt(std::string_view text, std::size_t max_characters);

}  // namespace support
