// Saving with POSIX calls: an unnamed (O_TMPFILE) or named new file renamed over the
// target, or the target rewritten in place.
#include "platform/file_save.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/file_error.h"
#include "platform/posix/new_file.h"
#include "platform/posix/regular_file.h"

namespace platform {
namespace {

constexpr int MAX_LINK_HOPS = 40;

mode_t current_umask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// The file that `path` names once every symbolic link is followed; a link to nothing
// gives the path where that file would be.
std::filesystem::path follow_links(const std::filesystem::path& path) {
    std::filesystem::path target = path;
    for (int hop = 0;; ++hop) {
        struct stat info;
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return target;
        if (hop == MAX_LINK_HOPS) throw_file_error(ELOOP, path);
        std::error_code error;
        const std::filesystem::path link = std::filesystem::read_symlink(target, error);
        if (error) throw_file_error(error.value(), target);
        target = link.is_absolute() ? link : folder_of(target) / link;
    }
}

// Failures of creating a file that mean the folder takes no new file, while its files
// may still be writable.
bool folder_refuses_new_files(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// Removes the regular files of the temporary names of this target: what killed saves
// left behind. Best effort.
void remove_leftovers(const std::filesystem::path& folder, const std::string& start) {
    DIR* const dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    const int dir_fd = ::dirfd(dir);
    while (const dirent* item = ::readdir(dir)) {
        if (!is_temporary_name(item->d_name, start)) continue;
        struct stat info;
        if (::fstatat(dir_fd, item->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)) {
            ::unlinkat(dir_fd, item->d_name, 0);
        }
    }
    ::closedir(dir);
}

}  // namespace

struct FileSaver::State {
    [[noreturn]] void fail(int error) const { throw_file_error(error, target); }

    // The new file of a replace: unnamed where possible. Returns 0 or the errno.
    int create_new_file() {
        NewFile created;
        const int error = platform::create_new_file(folder, name_start, created);
        fd = created.fd;
        temporary_path = created.temporary_path;
        return error;
    }

    // An unnamed new file gets its temporary name for the rename.
    void link_unnamed_file() {
        const int error = with_free_temporary_name(folder, name_start, [&](const std::string& candidate) {
            const int linked = link_new_file(NewFile{fd, {}}, candidate);
            if (linked == 0) temporary_path = candidate;
            return linked;
        });
        if (error != 0) fail(error);
    }

    // The first step of writing in place: the target's old content goes, for good, before
    // any new byte is written.
    void empty_target() {
        if (::ftruncate(fd, 0) != 0) fail(errno);
        emptied = true;
        if (::fsync(fd) != 0) fail(errno);
    }

    void close_file() {
        const int closing = fd;
        fd = -1;
        if (::close(closing) != 0) fail(errno);
    }

    // The new file of a replace, whole on the disk under its temporary name and closed.
    void finish_new_file() {
        // The new file was created private to its owner; give it the target's bits.
        if (::fchmod(fd, mode) != 0) fail(errno);
        if (target_exists) {
            // Only a group that the user belongs to can be given; best effort.
            [[maybe_unused]] const int ignored = ::fchown(fd, static_cast<uid_t>(-1), group);
        }
        if (::fsync(fd) != 0) fail(errno);
        if (temporary_path.empty()) link_unnamed_file();
        close_file();
    }

    // Renames the new file to the target's name only while no file has that name: 0,
    // EEXIST, or the errno of another failure.
    int rename_to_absent_target() const {
#if defined(__linux__)
        if (::renameat2(AT_FDCWD, temporary_path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
        // Other errors than these are the rename's own; these say the file system cannot.
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
#endif
        // Without a rename that never replaces: another program would have to create the
        // file between the look and the rename.
        struct stat existing;
        if (::lstat(target.c_str(), &existing) == 0) return EEXIST;
        return ::rename(temporary_path.c_str(), target.c_str()) == 0 ? 0 : errno;
    }

    std::filesystem::path target;  // with symbolic links followed
    std::filesystem::path folder;
    std::string name_start;  // of the temporary names
    bool target_exists = false;
    bool in_place = false;
    bool emptied = false;  // in place, from the first write on
    mode_t mode = 0;  // for the new file of a replace
    gid_t group = 0;
    int fd = -1;
    std::string temporary_path;  // once the new file of a replace has a name
    off_t written = 0;
    off_t read_back = 0;  // how far read_back() has read
    bool committed = false;
};

std::filesystem::path saved_file(const std::filesystem::path& path) { return follow_links(path); }

FileSaver::FileSaver(const std::filesystem::path& path) : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.target = saved_file(path);
    s.folder = folder_of(s.target);
    s.name_start = temporary_name_start(s.target.filename().string());

    struct stat existing;
    s.target_exists = ::stat(s.target.c_str(), &existing) == 0;
    if (s.target_exists) {
        if (S_ISDIR(existing.st_mode)) s.fail(EISDIR);
        if (!S_ISREG(existing.st_mode)) throw_file_error("not a regular file", s.target);
        // Refuse what opening the file for writing would refuse, although a rename in a
        // writable folder could replace it.
        if (::faccessat(AT_FDCWD, s.target.c_str(), W_OK, AT_EACCESS) != 0) s.fail(errno);
        s.mode = existing.st_mode & 07777;
        s.group = existing.st_gid;
        s.in_place = existing.st_nlink > 1 || existing.st_uid != ::geteuid();
    } else {
        s.mode = 0666 & ~current_umask();
    }

    remove_leftovers(s.folder, s.name_start);
    if (!s.in_place) {
        const int error = s.create_new_file();
        if (error == 0) return;
        if (!s.target_exists || !folder_refuses_new_files(error)) s.fail(error);
        s.in_place = true;
    }
    s.fd = open_regular_file(s.target, O_RDWR);
}

FileSaver::~FileSaver() {
    State& s = *state_;
    if (s.fd >= 0) ::close(s.fd);
    if (!s.committed && !s.temporary_path.empty()) ::unlink(s.temporary_path.c_str());
}

bool FileSaver::in_place() const { return state_->in_place; }

bool FileSaver::target_changed() const { return state_->emptied; }

void FileSaver::write(std::string_view bytes) {
    State& s = *state_;
    if (s.in_place && !s.emptied) s.empty_target();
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

std::size_t FileSaver::read_back(char* buffer, std::size_t capacity) {
    State& s = *state_;
    while (true) {
        const ssize_t n =
            ::pread(s.fd, buffer, std::min<std::size_t>(capacity, static_cast<std::size_t>(s.written - s.read_back)),
                    s.read_back);
        if (n >= 0) {
            s.read_back += n;
            return static_cast<std::size_t>(n);
        }
        if (errno != EINTR) s.fail(errno);
    }
}

bool FileSaver::commit(AppearedFile appeared) {
    State& s = *state_;
    if (s.in_place) {
        if (!s.emptied) s.empty_target();
        if (::ftruncate(s.fd, s.written) != 0) s.fail(errno);
        if (::fsync(s.fd) != 0) s.fail(errno);
        s.close_file();
        s.committed = true;
        return true;
    }
    if (s.fd >= 0) s.finish_new_file();  // done already when an earlier commit found a file appeared
    if (s.target_exists || appeared == AppearedFile::replace) {
        if (::rename(s.temporary_path.c_str(), s.target.c_str()) != 0) s.fail(errno);
    } else if (const int error = s.rename_to_absent_target(); error == EEXIST) {
        return false;
    } else if (error != 0) {
        s.fail(error);
    }
    s.committed = true;
    sync_folder(s.folder);
    return true;
}

}  // namespace platform
