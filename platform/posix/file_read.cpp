// Reading regular files with read(2) into memory.
#include "platform/file_read.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_error.h"
#include "platform/posix/regular_file.h"

namespace platform {
namespace {

// From this size on, glibc gives an allocation a mapping of its own.
constexpr std::size_t OWN_MAPPING_BYTES = std::size_t{32} << 20;

// A large file is read into memory never touched before, and a page fault for each 4 KiB
// page of it costs more than the read itself: loading a 170 MB data file took 1.9 s of
// processor time on 4 KiB pages and 1.2 s on 2 MiB pages. Asks for huge pages for the
// buffer before it is touched; the buffer has a mapping of its own, so the advice reaches
// nothing else. A hint only.
void advise_huge_pages(std::string& buffer) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (buffer.capacity() < OWN_MAPPING_BYTES) return;
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = (reinterpret_cast<std::uintptr_t>(buffer.data()) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(buffer.data()) + buffer.capacity()) & ~(page - 1);
    if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
    (void)buffer;
#endif
}

}  // namespace

InputFile::InputFile(const std::filesystem::path& path)
    : path_(path), handle_(open_regular_file(path, O_RDONLY)) {
    struct stat info;
    if (::fstat(static_cast<int>(handle_), &info) == 0 && info.st_size > 0) size_ = static_cast<std::size_t>(info.st_size);
}

InputFile::~InputFile() { ::close(static_cast<int>(handle_)); }

std::size_t InputFile::read_some(char* buffer, std::size_t capacity) {
    while (true) {
        const ssize_t n = ::read(static_cast<int>(handle_), buffer, capacity);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) throw_file_error(errno, path_);
    }
}

std::string read_file_bytes(const std::filesystem::path& path) {
    InputFile file(path);
    std::string bytes;
    // One byte more than expected, so that the end is seen without growing the buffer.
    bytes.reserve(file.size() + 1);
    advise_huge_pages(bytes);
    bytes.resize(bytes.capacity());
    std::size_t length = 0;
    while (true) {
        if (length == bytes.size()) bytes.resize(bytes.size() * 2);
        const std::size_t n = file.read_some(bytes.data() + length, bytes.size() - length);
        if (n == 0) break;
        length += n;
    }
    bytes.resize(length);
    return bytes;
}

}  // namespace platform
