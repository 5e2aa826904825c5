#pragma once
// The error of every file operation: what went wrong, then the file it concerns.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/utf8_path.h"

namespace platform {

class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "{system text}: {path}", the form every file error takes. `error_number` is the
// system's number for the error: errno on POSIX, GetLastError() on Windows.
[[noreturn]] void throw_file_error(int error_number, const std::filesystem::path& path);

// The same with a reason of our own where the system has none, such as "not a regular file".
[[noreturn]] inline void throw_file_error(std::string_view reason, const std::filesystem::path& path) {
    throw FileError(std::string(reason) + ": " + display_path(path));
}

}  // namespace platform
