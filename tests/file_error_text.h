#pragma once
// The file layer's text for a file that does not exist, as this system words it, for
// tests that expect it to be passed on ("{system text}: {path}").
#include <filesystem>
#include <string>

#include "platform/file_error.h"
#include "platform/file_read.h"

inline std::string missing_file_error(const std::filesystem::path& path) {
    try {
        platform::read_file_bytes(path);
    } catch (const platform::FileError& error) {
        return error.what();
    }
    return "(the file exists: " + path.filename().string() + ")";
}
