// The copy with POSIX calls: an unnamed new file (new_file.h) filled by copy_file_range(2)
// where Linux has it, so that the bytes never pass through the program and a file system
// that shares blocks between files can do so, then linked under the first free name.
#include "platform/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/file_error.h"
#include "platform/posix/new_file.h"
#include "platform/posix/regular_file.h"
#include "platform/utf8_path.h"

namespace platform {
namespace {

constexpr std::size_t BUFFER_BYTES = 1 << 20;

// Closes a descriptor, and removes a temporary name, when the copy is done or has failed.
struct OpenFiles {
    int source = -1;
    NewFile copy;
    ~OpenFiles() {
        if (source >= 0) ::close(source);
        if (copy.fd >= 0) ::close(copy.fd);
        if (!copy.temporary_path.empty()) ::unlink(copy.temporary_path.c_str());
    }
};

// Copies through a buffer. Returns 0 or the errno, and whether it was the read's.
int copy_through_buffer(int from, int to, bool& reading) {
    std::vector<char> buffer(BUFFER_BYTES);
    while (true) {
        reading = true;
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return 0;
        reading = false;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(to, buffer.data() + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) return errno;
            done += w;
        }
    }
}

// Copies the whole of `from` into `to`, both at their start. Returns 0 or the errno, and
// whether it was the read's.
int copy_bytes(int from, int to, bool& reading) {
#if defined(__linux__)
    for (bool first = true;; first = false) {
        const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, std::size_t{1} << 30, 0);
        if (n > 0) continue;
        if (n == 0) return 0;
        if (errno == EINTR) continue;
        // Kernels and file systems that cannot copy between these two files say so at once.
        if (first && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)) break;
        reading = false;
        return errno;
    }
#endif
    return copy_through_buffer(from, to, reading);
}

}  // namespace

std::filesystem::path copy_file_to_free_name(const std::filesystem::path& source, const std::filesystem::path& folder,
                                             const std::function<std::string(int attempt)>& name_for) {
    OpenFiles files;
    files.source = open_regular_file(source, O_RDONLY);
    // Taken before reading, which may itself update the access time.
    struct stat info;
    if (::fstat(files.source, &info) != 0) throw_file_error(errno, source);

    const std::string first_name = name_for(1);
    const std::filesystem::path first_path = folder / path_from_utf8(first_name);
    if (const int error = create_new_file(folder, temporary_name_start(first_name), files.copy)) {
        throw_file_error(error, first_path);
    }
    bool reading = false;
    if (const int error = copy_bytes(files.source, files.copy.fd, reading)) {
        throw_file_error(error, reading ? source : first_path);
    }
#ifdef __APPLE__
    const struct timespec times[2] = {info.st_atimespec, info.st_mtimespec};
#else
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
#endif
    if (::fchmod(files.copy.fd, info.st_mode & 07777) != 0 || ::futimens(files.copy.fd, times) != 0 ||
        ::fsync(files.copy.fd) != 0) {
        throw_file_error(errno, first_path);
    }

    std::filesystem::path candidate;
    for (int attempt = 1; attempt <= COPY_NAME_ATTEMPTS; ++attempt) {
        candidate = attempt == 1 ? first_path : folder / path_from_utf8(name_for(attempt));
        const int error = link_new_file(files.copy, candidate);
        if (error == 0) {
            sync_folder(folder);
            return candidate;
        }
        if (error != EEXIST) throw_file_error(error, candidate);
    }
    throw_file_error(EEXIST, candidate);
}

}  // namespace platform
