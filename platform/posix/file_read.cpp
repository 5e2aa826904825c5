// Reading regular files with read(2).
#include "platform/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_error.h"
#include "platform/posix/regular_file.h"

namespace platform {

// Opens a regular file for reading and holds its descriptor until destruction; size_ is set only
// when fstat succeeds with a size above zero.
InputFile::InputFile(const std::filesystem::path& path)
    : path_(path), handle_(open_regular_file(path, O_RDONLY)) {
    struct stat info;
    if (::fstat(static_cast<int>(handle_), &info) == 0 && info.st_size > 0) size_ = static_cast<std::size_t>(info.st_size);
}

InputFile::~InputFile() { ::close(static_cast<int>(handle_)); }

// Returns after one successful read, so it may give fewer bytes than capacity; with a nonzero
// capacity, 0 means end of file.
std::size_t InputFile::read_some(char* buffer, std::size_t capacity) {
    while (true) {
        const ssize_t n = ::read(static_cast<int>(handle_), buffer, capacity);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) throw_file_error(errno, path_);
    }
}

}  // namespace platform
