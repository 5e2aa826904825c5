// The identity of a file with stat(2), which follows symbolic links; its times and the
// clock in nanoseconds since 1970.
#include "platform/file_identity.h"

#include <sys/stat.h>

#include <ctime>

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

std::int64_t file_time_now() {
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now);
}

std::int64_t file_time_units_per_second() { return 1000000000; }

}  // namespace platform
