// File errors carry the system's text for a Windows error code (GetLastError).
#include "platform/file_error.h"

#include "platform/utf8_path.h"
#include "platform/win/windows_error.h"

namespace platform {

void throw_file_error(int error_number, const std::filesystem::path& path) {
    throw FileError(win::system_error_text(static_cast<DWORD>(error_number)) + ": " + display_path(path));
}

}  // namespace platform
