#pragma once
// A new file in a folder under a fresh temporary name, created exclusively: Windows has no
// unnamed files. Shared by the save (which moves it over its target) and the copy (which
// moves it to a name that must be free).
#include <windows.h>

#include <filesystem>
#include <string>

#include "platform/win/windows_error.h"

namespace platform::win {

// Creates a new file in `folder`, open for reading and writing, under the first free one
// of fresh temporary names that begin with `name_start` (see temporary_name.h), and sets
// `file` and `temporary_path`. Returns ERROR_SUCCESS or the error; ERROR_FILE_EXISTS when
// every name tried was taken.
DWORD create_new_file(const std::filesystem::path& folder, const std::string& name_start, Handle& file,
                      std::filesystem::path& temporary_path);

}  // namespace platform::win
