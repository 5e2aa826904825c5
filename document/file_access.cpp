// Whole-file reads and crash-safe whole-file replacement (POSIX).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "document/data_file.h"

namespace document {
namespace {

[[noreturn]] void fail(int error, const std::filesystem::path& path) {
    throw FileError(std::string(std::strerror(error)) + ": " + path.string());
}

// Symbolic links are followed to the file they name, so that replacing the file keeps
// the link in place.
std::filesystem::path resolve_symlinks(const std::filesystem::path& path) {
    constexpr int MAX_LINK_HOPS = 40;
    std::filesystem::path target = path;
    for (int hop = 0; hop < MAX_LINK_HOPS; ++hop) {
        struct stat info;
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return target;
        std::error_code error;
        const std::filesystem::path link = std::filesystem::read_symlink(target, error);
        if (error) fail(error.value(), path);
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    fail(ELOOP, path);
}

mode_t current_umask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// A temporary file beside the target; removed again unless committed by a rename.
class TemporaryFile {
public:
    TemporaryFile(const std::filesystem::path& target, const std::filesystem::path& reported) : reported_(reported) {
        const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
        std::string name = ".";  // hidden, and unique through mkstemp's suffix
        name += target.filename().string();
        name += ".XXXXXX";
        path_ = (folder / name).string();
        fd_ = ::mkstemp(path_.data());
        if (fd_ < 0) fail(errno, reported_);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!committed_) ::unlink(path_.c_str());
    }

    void write_all(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
            if (written < 0) {
                if (errno == EINTR) continue;
                fail(errno, reported_);
            }
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
    }

    void set_mode(mode_t mode) {
        if (::fchmod(fd_, mode) != 0) fail(errno, reported_);
    }

    // Best effort: only a privileged process may give the file to another owner.
    void try_set_owner(uid_t owner, gid_t group) { [[maybe_unused]] const int ignored = ::fchown(fd_, owner, group); }

    void commit_as(const std::filesystem::path& target) {
        if (::fsync(fd_) != 0) fail(errno, reported_);
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) fail(errno, reported_);
        if (::rename(path_.c_str(), target.c_str()) != 0) fail(errno, reported_);
        committed_ = true;
    }

private:
    std::filesystem::path reported_;
    std::string path_;
    int fd_ = -1;
    bool committed_ = false;
};

// Makes the rename itself durable; a failure here leaves a complete file either way.
void sync_folder(const std::filesystem::path& target) {
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::string read_file_bytes(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail(errno, path);
    struct stat info;
    std::size_t expected = 0;
    if (::fstat(fd, &info) == 0 && info.st_size > 0) expected = static_cast<std::size_t>(info.st_size);
    // One byte more than expected, so that the end is seen without growing the buffer.
    std::string bytes(expected + 1, '\0');
    std::size_t length = 0;
    while (true) {
        if (length == bytes.size()) bytes.resize(bytes.size() * 2);
        const ssize_t n = ::read(fd, bytes.data() + length, bytes.size() - length);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            fail(error, path);
        }
        length += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(length);
    return bytes;
}

void write_file_atomically(const std::filesystem::path& path, std::string_view bytes) {
    const std::filesystem::path target = resolve_symlinks(path);
    struct stat existing;
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    // Refuse what opening the file for writing would refuse, although a rename in a
    // writable folder could replace it.
    if (exists && ::access(target.c_str(), W_OK) != 0) fail(errno, path);

    TemporaryFile temporary(target, path);
    temporary.write_all(bytes);
    // mkstemp creates the file private to its owner; give it the usual bits.
    temporary.set_mode(exists ? existing.st_mode & 07777 : 0666 & ~current_umask());
    if (exists) temporary.try_set_owner(existing.st_uid, existing.st_gid);
    temporary.commit_as(target);
    sync_folder(target);
}

}  // namespace document
