#pragma once
// Opening a regular file, shared by the reading and saving code.
#include <windows.h>

#include <filesystem>

#include "platform/win/windows_error.h"

namespace platform::win {

// Opens `path` with `access` (GENERIC_READ, GENERIC_WRITE or both), sharing it with other
// readers, writers and renames, and returns the handle, or throws FileError: "Is a
// directory" for a folder, as on POSIX, and "not a regular file" for a device, a pipe or a
// console, which are refused before anything is read from them.
Handle open_regular_file(const std::filesystem::path& path, DWORD access);

// The size of an open file, or 0 when it cannot be told.
std::size_t file_size(HANDLE file);

}  // namespace platform::win
