#pragma once
// A copy of a file that keeps the source's modification and access times and its
// permission bits.
#include <filesystem>

namespace platform {

// Saves `copy` (as save_file does) with the bytes of `source`, then gives it the
// source's times and permission bits. Throws FileError.
void copy_file_keeping_times(const std::filesystem::path& source, const std::filesystem::path& copy);

}  // namespace platform
