// Error texts for boxes and log lines, out of memory said plainly; values quoted from a
// file cut to a readable length.
#include "support/error_text.h"

#include <new>
#include <stdexcept>

#include "json/utf8.h"

namespace support {
namespace {

constexpr std::string_view ELLIPSIS = "…";

}  // namespace

bool is_out_of_memory(const std::exception& error) {
    return dynamic_cast<const std::bad_alloc*>(&error) != nullptr ||
           dynamic_cast<const std::length_error*>(&error) != nullptr;
}

std::string error_text(const std::exception& error) {
    if (is_out_of_memory(error)) return OUT_OF_MEMORY_TEXT;
    return error.what();
}

std::string one_line_excerpt(std::string_view output) {
    std::string line;
    bool space_before = false;
    for (const char c : json::without_invalid_utf8(output)) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
            space_before = !line.empty();
            continue;
        }
        if (space_before) line += ' ';
        space_before = false;
        line += c;
    }
    return value_excerpt(line);
}

std::string value_excerpt(std::string_view value) { return excerpt(value, VALUE_CHARACTERS); }

std::string excerpt(std::string_view text, std::size_t max_characters) {
    std::size_t characters = 0;
    std::size_t kept = 0;  // bytes of the first max_characters - 1 characters
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (json::is_continuation_byte(text[i])) continue;
        if (characters + 1 == max_characters) kept = i;
        if (++characters > max_characters) return std::string(text.substr(0, kept)) + std::string(ELLIPSIS);
    }
    return std::string(text);
}

}  // namespace support
