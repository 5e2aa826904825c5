/*
 * Asks the standard filesystem library for a file's size and last write time, and returns no
 * identity when either query fails.
 */
#include "platform/file_identity.h"

namespace platform {

std::optional<FileIdentity> file_identity(const std::filesystem::path& path) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return std::nullopt;
    const std::filesystem::file_time_type written = std::filesystem::last_write_time(path, ec);
    if (ec) return std::nullopt;
    return FileIdentity{size, written};
}

}  // namespace platform
