#pragma once
// What an error says to the user in an error box and in the log.
#include <exception>
#include <string>

namespace support {

// Said instead of the library's texts ("std::bad_alloc") when memory ran out, which in
// this editor means a file too large to hold.
inline constexpr const char* OUT_OF_MEMORY_TEXT = "メモリが足りません（ファイルが大きすぎます）";

// True for std::bad_alloc and std::length_error: a size beyond what memory can hold.
bool is_out_of_memory(const std::exception& error);

// OUT_OF_MEMORY_TEXT when memory ran out, else the error's own text.
std::string error_text(const std::exception& error);

}  // namespace support
