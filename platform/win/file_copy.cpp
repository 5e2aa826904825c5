// The backup copy with Windows calls: the times are set with SetFileTime, and the
// read-only attribute stands for the permission bits.
#include "platform/file_copy.h"

#include <windows.h>

#include "platform/file_error.h"
#include "platform/file_read.h"
#include "platform/file_save.h"
#include "platform/win/windows_error.h"

namespace platform {

void copy_file_keeping_times(const std::filesystem::path& source, const std::filesystem::path& copy) {
    // Taken before reading, which may itself update the access time.
    WIN32_FILE_ATTRIBUTE_DATA info;
    if (!GetFileAttributesExW(source.c_str(), GetFileExInfoStandard, &info)) {
        throw_file_error(static_cast<int>(GetLastError()), source);
    }
    save_file(copy, read_file_bytes(source));
    {
        const win::Handle file(CreateFileW(copy.c_str(), FILE_WRITE_ATTRIBUTES,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid() || !SetFileTime(file.get(), nullptr, &info.ftLastAccessTime, &info.ftLastWriteTime)) {
            throw_file_error(static_cast<int>(GetLastError()), copy);
        }
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
        const DWORD attributes = GetFileAttributesW(copy.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES ||
            !SetFileAttributesW(copy.c_str(), attributes | FILE_ATTRIBUTE_READONLY)) {
            throw_file_error(static_cast<int>(GetLastError()), copy);
        }
    }
}

}  // namespace platform
