// New files with POSIX calls: O_TMPFILE where Linux has it, else O_CREAT | O_EXCL under a
// temporary name; linked with linkat(2), which never replaces a file.
#include "platform/posix/new_file.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

// An unnamed file can be given a name through /proc; without /proc it would stay nameless.
bool unnamed_files_usable() {
#ifdef O_TMPFILE
    return ::access("/proc/self/fd", X_OK) == 0;
#else
    return false;
#endif
}

}  // namespace

int create_new_file(const std::filesystem::path& folder, const std::string& name_start, NewFile& file) {
#ifdef O_TMPFILE
    if (unnamed_files_usable()) {
        file.fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (file.fd >= 0) return 0;
        // EISDIR and EOPNOTSUPP: the kernel or the file system has no unnamed files.
        if (errno != EISDIR && errno != EOPNOTSUPP && errno != EINVAL) return errno;
    }
#endif
    return with_free_temporary_name(folder, name_start, [&file](const std::string& candidate) {
        file.fd = ::open(candidate.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
        if (file.fd < 0) return errno;
        file.temporary_path = candidate;
        return 0;
    });
}

int link_new_file(const NewFile& file, const std::filesystem::path& path) {
    const int linked = file.temporary_path.empty()
                           ? ::linkat(AT_FDCWD, ("/proc/self/fd/" + std::to_string(file.fd)).c_str(), AT_FDCWD,
                                      path.c_str(), AT_SYMLINK_FOLLOW)
                           : ::link(file.temporary_path.c_str(), path.c_str());
    return linked == 0 ? 0 : errno;
}

void sync_folder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::filesystem::path folder_of(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

}  // namespace platform
