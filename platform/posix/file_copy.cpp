// The backup copy with POSIX calls: the times are set with utimensat.
#include "platform/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/file_error.h"
#include "platform/file_read.h"
#include "platform/file_save.h"

namespace platform {

void copy_file_keeping_times(const std::filesystem::path& source, const std::filesystem::path& copy) {
    // Taken before reading, which may itself update the access time.
    struct stat info;
    if (::stat(source.c_str(), &info) != 0) throw_file_error(errno, source);
    save_file(copy, read_file_bytes(source));
#ifdef __APPLE__
    const struct timespec times[2] = {info.st_atimespec, info.st_mtimespec};
#else
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
#endif
    if (::chmod(copy.c_str(), info.st_mode & 07777) != 0 || ::utimensat(AT_FDCWD, copy.c_str(), times, 0) != 0) {
        throw_file_error(errno, copy);
    }
}

}  // namespace platform
