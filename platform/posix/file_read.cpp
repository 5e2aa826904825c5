#include "platform/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_error.h"

namespace platform {
namespace {

// Closes the descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(const std::filesystem::path& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (fd_ < 0) throw_file_error(errno, path);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { ::close(fd_); }
    int get() const { return fd_; }

private:
    int fd_;
};

std::size_t regular_file_size(int fd) {
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) return 0;
    return static_cast<std::size_t>(info.st_size);
}

std::string read_all(int fd, std::size_t expected, const std::filesystem::path& path) {
    // One byte more than expected, so that the end is seen without growing the buffer.
    std::string bytes(expected + 1, '\0');
    std::size_t length = 0;
    while (true) {
        if (length == bytes.size()) bytes.resize(bytes.size() * 2);
        const ssize_t n = ::read(fd, bytes.data() + length, bytes.size() - length);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            throw_file_error(errno, path);
        }
        length += static_cast<std::size_t>(n);
    }
    bytes.resize(length);
    return bytes;
}

}  // namespace

std::string read_file_bytes(const std::filesystem::path& path) {
    const Descriptor file(path);
    return read_all(file.get(), regular_file_size(file.get()), path);
}

FileReader::FileReader(const std::filesystem::path& path)
    : path_(path), descriptor_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (descriptor_ < 0) throw_file_error(errno, path);
}

FileReader::~FileReader() { ::close(descriptor_); }

std::size_t FileReader::read(char* buffer, std::size_t capacity) {
    std::size_t length = 0;
    while (length < capacity) {
        const ssize_t n = ::read(descriptor_, buffer + length, capacity - length);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            throw_file_error(errno, path_);
        }
        length += static_cast<std::size_t>(n);
    }
    return length;
}

}  // namespace platform
