// Regular files opened with CreateFileW; anything else is refused.
#include "platform/win/regular_file.h"

#include "platform/file_error.h"

namespace platform::win {

Handle open_regular_file(const std::filesystem::path& path, DWORD access) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        throw_file_error("Is a directory", path);
    }
    // Windows refuses to open a read-only file for writing by itself; wine run by root
    // would not, and the tests run so.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
        (access & GENERIC_WRITE) != 0) {
        throw_file_error(ERROR_ACCESS_DENIED, path);
    }
    Handle file(CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) throw_file_error(static_cast<int>(GetLastError()), path);
    if (GetFileType(file.get()) != FILE_TYPE_DISK) throw_file_error("not a regular file", path);
    return file;
}

std::size_t file_size(HANDLE file) {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size) || size.QuadPart <= 0) return 0;
    return static_cast<std::size_t>(size.QuadPart);
}

}  // namespace platform::win
