// The copy with POSIX calls: an unnamed new file (new_file.h) filled by copy_file_range(2)
// where Linux has it, so that the bytes never pass through the program and a file system
// that shares blocks between files can do so, then linked under the first free name.
#include "platform/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "platform/copy_names.h"
#include "platform/file_error.h"
#include "platform/posix/new_file.h"
#include "platform/posix/regular_file.h"

namespace platform {
namespace {

constexpr std::size_t BUFFER_BYTES = 1 << 20;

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

struct FileCopy::State {
    explicit State(CopyNames names) : names(std::move(names)) {}
    // Also when the constructor fails: a copy without a name goes with its descriptor.
    ~State() {
        if (copy.fd >= 0) ::close(copy.fd);
        if (!copy.temporary_path.empty()) ::unlink(copy.temporary_path.c_str());
    }

    CopyNames names;
    NewFile copy;
};

namespace {

// The folder to hand to the system: "." for the current one.
std::filesystem::path system_folder(const std::filesystem::path& folder) { return folder.empty() ? "." : folder; }

}  // namespace

FileCopy::FileCopy(const std::filesystem::path& source, const std::filesystem::path& folder,
                   std::function<std::string(int attempt)> name_for)
    : state_(std::make_unique<State>(CopyNames(folder, std::move(name_for)))) {
    State& s = *state_;
    const std::filesystem::path& first_path = s.names.first_path();
    const int from = open_regular_file(source, O_RDONLY);
    struct stat info;  // taken before reading, which may itself update the access time
    int error = ::fstat(from, &info) == 0 ? 0 : errno;
    bool reading = true;
    if (error == 0) {
        error = create_new_file(system_folder(folder), temporary_name_start(s.names.first_name()), s.copy);
        reading = false;
    }
    if (error == 0) error = copy_bytes(from, s.copy.fd, reading);
    ::close(from);
    if (error != 0) throw_file_error(error, reading ? source : first_path);
#ifdef __APPLE__
    const struct timespec times[2] = {info.st_atimespec, info.st_mtimespec};
#else
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
#endif
    if (::fchmod(s.copy.fd, info.st_mode & 07777) != 0 || ::futimens(s.copy.fd, times) != 0) {
        throw_file_error(errno, first_path);
    }
#if defined(__linux__)
    ::sync_file_range(s.copy.fd, 0, 0, SYNC_FILE_RANGE_WRITE);  // a hint; failure is harmless
#endif
}

FileCopy::~FileCopy() = default;

std::filesystem::path FileCopy::name() {
    State& s = *state_;
    if (::fsync(s.copy.fd) != 0) throw_file_error(errno, s.names.first_path());
    std::filesystem::path candidate;
    for (int attempt = 1; attempt <= COPY_NAME_ATTEMPTS; ++attempt) {
        candidate = s.names.path(attempt);
        const int error = link_new_file(s.copy, candidate);
        if (error == 0) {
            sync_folder(system_folder(s.names.folder()));
            return candidate;
        }
        if (error != EEXIST) throw_file_error(error, candidate);
    }
    throw_file_error(EEXIST, candidate);
}

}  // namespace platform
