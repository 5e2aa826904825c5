#include "document/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "document/data_file.h"

namespace document {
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

AtomicFileWriter::AtomicFileWriter(const std::filesystem::path& path) : reported_path_(path), target_(path) {
    // A symbolic link stays in place; the file it names is replaced.
    for (int hop = 0;; ++hop) {
        struct stat info;
        if (::lstat(target_.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
        if (hop == MAX_LINK_HOPS) fail(ELOOP);
        std::error_code error;
        const std::filesystem::path link = std::filesystem::read_symlink(target_, error);
        if (error) fail(error.value());
        target_ = link.is_absolute() ? link : target_.parent_path() / link;
    }

    struct stat existing;
    target_exists_ = ::stat(target_.c_str(), &existing) == 0;
    if (target_exists_) {
        // Refuse what opening the file for writing would refuse, although a rename in a
        // writable folder could replace it.
        if (::access(target_.c_str(), W_OK) != 0) fail(errno);
        mode_ = existing.st_mode & 07777;
        owner_ = existing.st_uid;
        group_ = existing.st_gid;
    } else {
        mode_ = 0666 & ~current_umask();
    }

    std::string name = ".";  // hidden; mkstemp makes it unique
    name += target_.filename().string();
    name += ".XXXXXX";
    temporary_path_ = (folder_of(target_) / name).string();
    fd_ = ::mkstemp(temporary_path_.data());
    if (fd_ < 0) fail(errno);
}

AtomicFileWriter::~AtomicFileWriter() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !temporary_path_.empty()) ::unlink(temporary_path_.c_str());
}

void AtomicFileWriter::fail(int error) const {
    throw FileError(std::string(std::strerror(error)) + ": " + reported_path_.string());
}

void AtomicFileWriter::write(std::string_view bytes) {
    const off_t start = written_;
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
        written_ += n;
    }
#if defined(__linux__)
    ::sync_file_range(fd_, start, written_ - start, SYNC_FILE_RANGE_WRITE);  // a hint; failure is harmless
#endif
}

void AtomicFileWriter::commit() {
    // mkstemp creates the file private to its owner; give it the target's bits.
    if (::fchmod(fd_, mode_) != 0) fail(errno);
    if (target_exists_) {
        // Only a privileged process may give the file to another owner; best effort.
        [[maybe_unused]] const int ignored = ::fchown(fd_, owner_, group_);
    }
    if (::fsync(fd_) != 0) fail(errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) fail(errno);
    if (::rename(temporary_path_.c_str(), target_.c_str()) != 0) fail(errno);
    committed_ = true;
    sync_folder(folder_of(target_));
}

void write_file_atomically(const std::filesystem::path& path, std::string_view bytes) {
    AtomicFileWriter writer(path);
    writer.write(bytes);
    writer.commit();
}

}  // namespace document
