// Removing a file with DeleteFileW.
#include "platform/file_remove.h"

#include <windows.h>

#include "platform/file_error.h"

namespace platform {

// Deletes a file, telling one that was not there (false) from a failure, which throws; a missing
// folder throws too.
bool remove_file(const std::filesystem::path& path) {
    if (DeleteFileW(path.c_str())) return true;
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return false;
    throw_file_error(static_cast<int>(error), path);
}

}  // namespace platform
