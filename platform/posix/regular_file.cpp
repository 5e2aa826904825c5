// Regular files only: O_NONBLOCK for the open, fstat to see what was opened.
#include "platform/posix/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_error.h"

namespace platform {

int open_regular_file(const std::filesystem::path& path, int access) {
    // O_NOCTTY keeps a terminal opened by mistake from becoming this process's controlling
    // terminal.
    const int fd = ::open(path.c_str(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) throw_file_error(errno, path);
    struct stat info;
    int error = 0;
    // Asks the descriptor, not the path, which may name another file by now.
    if (::fstat(fd, &info) != 0) {
        // Kept in a variable because the close() below may overwrite errno.
        error = errno;
    } else if (S_ISDIR(info.st_mode)) {
        error = EISDIR;
    } else if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        throw_file_error("not a regular file", path);
    } else {
        // Clears O_NONBLOCK alone; the other status flags stay as they were.
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) error = errno;
    }
    if (error != 0) {
        ::close(fd);
        throw_file_error(error, path);
    }
    return fd;
}

}  // namespace platform
