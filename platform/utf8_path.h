#pragma once
// Paths as UTF-8 text and back, and the form in which a path is shown and logged.
//
// Paths travel through the rules and the window as UTF-8 text: Tk gives UTF-8, and the
// settings file and the log store it. A path's own conversions from and to std::string
// use the ANSI code page on Windows, which cannot hold most Japanese names, so every
// place where text becomes a path or a path becomes text goes through these two. They
// are the identity on POSIX, where a path is the bytes of its name.
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

inline std::filesystem::path path_from_utf8(std::string_view utf8) {
    return std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

inline std::string utf8_from_path(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The path as the user reads it in the log, the status line and error boxes: UTF-8
// with the system's own separators. Tk's dialogs give Windows paths with "/", and
// joining a name to one would otherwise show both kinds in one path. Unchanged on POSIX.
inline std::string display_path(const std::filesystem::path& path) {
    return utf8_from_path(std::filesystem::path(path).make_preferred());
}

}  // namespace platform
