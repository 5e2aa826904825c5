#pragma once
// The error of every file operation: the system's text, then the file it concerns.
#include <filesystem>
#include <stdexcept>
#include <string>

namespace platform {

class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "{system text}: {path}", the form every file error takes.
[[noreturn]] void throw_file_error(int error_number, const std::filesystem::path& path);

}  // namespace platform
