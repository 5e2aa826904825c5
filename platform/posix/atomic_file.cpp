// The atomic replace with POSIX calls: mkstemp beside the target, fsync, rename.
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/file_error.h"

namespace platform {
namespace {

constexpr int MAX_LINK_HOPS = 40;

mode_t current_umask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

std::filesystem::path folder_of(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// Makes the rename itself durable; a failure here leaves a complete file either way.
void sync_folder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

struct AtomicFileWriter::State {
    [[noreturn]] void fail(int error) const { throw_file_error(error, reported_path); }

    std::filesystem::path reported_path;  // as the caller named it, for messages
    std::filesystem::path target;         // with symbolic links followed
    std::string temporary_path;
    int fd = -1;
    off_t written = 0;
    bool target_exists = false;
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    bool committed = false;
};

AtomicFileWriter::AtomicFileWriter(const std::filesystem::path& path) : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.reported_path = path;
    s.target = path;
    // A symbolic link stays in place; the file it names is replaced.
    for (int hop = 0;; ++hop) {
        struct stat info;
        if (::lstat(s.target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
        if (hop == MAX_LINK_HOPS) s.fail(ELOOP);
        std::error_code error;
        const std::filesystem::path link = std::filesystem::read_symlink(s.target, error);
        if (error) s.fail(error.value());
        s.target = link.is_absolute() ? link : s.target.parent_path() / link;
    }

    struct stat existing;
    s.target_exists = ::stat(s.target.c_str(), &existing) == 0;
    if (s.target_exists) {
        // Refuse what opening the file for writing would refuse, although a rename in a
        // writable folder could replace it.
        if (::access(s.target.c_str(), W_OK) != 0) s.fail(errno);
        s.mode = existing.st_mode & 07777;
        s.owner = existing.st_uid;
        s.group = existing.st_gid;
    } else {
        s.mode = 0666 & ~current_umask();
    }

    std::string name = ".";  // hidden; mkstemp makes it unique
    name += s.target.filename().string();
    name += ".XXXXXX";
    s.temporary_path = (folder_of(s.target) / name).string();
    s.fd = ::mkstemp(s.temporary_path.data());
    if (s.fd < 0) s.fail(errno);
}

AtomicFileWriter::~AtomicFileWriter() {
    State& s = *state_;
    if (s.fd >= 0) ::close(s.fd);
    if (!s.committed && !s.temporary_path.empty()) ::unlink(s.temporary_path.c_str());
}

void AtomicFileWriter::write(std::string_view bytes) {
    State& s = *state_;
    const off_t start = s.written;
    while (!bytes.empty()) {
        const ssize_t n = ::write(s.fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            s.fail(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
        s.written += n;
    }
#if defined(__linux__)
    ::sync_file_range(s.fd, start, s.written - start, SYNC_FILE_RANGE_WRITE);  // a hint; failure is harmless
#endif
}

void AtomicFileWriter::commit() {
    State& s = *state_;
    // mkstemp creates the file private to its owner; give it the target's bits.
    if (::fchmod(s.fd, s.mode) != 0) s.fail(errno);
    if (s.target_exists) {
        // Only a privileged process may give the file to another owner; best effort.
        [[maybe_unused]] const int ignored = ::fchown(s.fd, s.owner, s.group);
    }
    if (::fsync(s.fd) != 0) s.fail(errno);
    const int fd = s.fd;
    s.fd = -1;
    if (::close(fd) != 0) s.fail(errno);
    if (::rename(s.temporary_path.c_str(), s.target.c_str()) != 0) s.fail(errno);
    s.committed = true;
    sync_folder(folder_of(s.target));
}

}  // namespace platform
