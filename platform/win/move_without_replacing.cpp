// Moving a file to a free name with MoveFileExW, which refuses a name that is taken unless
// told to replace it.
#include "platform/move_without_replacing.h"

#include <windows.h>

#include "platform/file_error.h"

namespace platform {

bool move_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return true;
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return false;
    throw_file_error(static_cast<int>(error), from);
}

}  // namespace platform
