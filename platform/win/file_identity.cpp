// The identity of a file on Windows: opening it follows symbolic links, and the open
// handle gives its volume serial number, file index, size and times.
#include "platform/file_identity.h"

#include <windows.h>

#include "platform/win/windows_error.h"

namespace platform {

std::optional<FileIdentity> file_identity(const std::filesystem::path& path) {
    // No access to the content is asked for, so a file that another program holds
    // without sharing still tells its identity.
    const win::Handle file(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.valid()) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION which;
    FILE_BASIC_INFO times;
    if (!GetFileInformationByHandle(file.get(), &which) ||
        !GetFileInformationByHandleEx(file.get(), FileBasicInfo, &times, sizeof times)) {
        return std::nullopt;
    }
    const auto high_low = [](DWORD high, DWORD low) { return (std::uint64_t{high} << 32) | low; };
    return FileIdentity{which.dwVolumeSerialNumber, high_low(which.nFileIndexHigh, which.nFileIndexLow),
                        high_low(which.nFileSizeHigh, which.nFileSizeLow), times.LastWriteTime.QuadPart,
                        times.ChangeTime.QuadPart};
}

std::int64_t file_time_now() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return static_cast<std::int64_t>((std::uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime);
}

std::int64_t file_time_units_per_second() { return 10000000; }  // FILETIME counts 100 ns

}  // namespace platform
