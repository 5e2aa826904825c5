// The identity of a file with stat(2), which follows symbolic links.
#include "platform/file_identity.h"

#include <sys/stat.h>

namespace platform {
namespace {

std::int64_t nanoseconds(const struct timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

}  // namespace

std::optional<FileIdentity> file_identity(const std::filesystem::path& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
#ifdef __APPLE__
    const struct timespec written = info.st_mtimespec, changed = info.st_ctimespec;
#else
    const struct timespec written = info.st_mtim, changed = info.st_ctim;
#endif
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                        static_cast<std::uintmax_t>(info.st_size), nanoseconds(written), nanoseconds(changed)};
}

}  // namespace platform
