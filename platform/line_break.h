#pragma once
// The line break that text files are written with: CR LF on Windows, LF elsewhere.
#include <string>
#include <string_view>

namespace platform {

#ifdef _WIN32
inline constexpr std::string_view LINE_BREAK = "\r\n";
#else
inline constexpr std::string_view LINE_BREAK = "\n";
#endif

// `text` with each LF written as LINE_BREAK.
inline std::string to_platform_line_endings(std::string text) {
    if (LINE_BREAK == "\n") return text;
    std::string converted;
    converted.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') converted += LINE_BREAK;
        else converted += c;
    }
    return converted;
}

}  // namespace platform
