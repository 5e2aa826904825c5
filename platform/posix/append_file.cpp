// Files appended to with POSIX calls: O_APPEND descriptors, fsync(2), and a removal that
// checks, by device and inode, that the path still names the open file.
#include "platform/append_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_error.h"
#include "platform/posix/new_file.h"
#include "platform/posix/regular_file.h"

namespace platform {

// Keeps a file open for appending, with its descriptor, path and new-name flag in one State that
// moves with the object. Either factory fills that State; write_some hands bytes to the system,
// and flush forces them to the disk. remove gives the State up, so no other method may be called
// after it or on a moved-from object.
struct AppendFile::State {
    State(int fd, std::filesystem::path path, bool name_is_new)
        : fd(fd), path(std::move(path)), name_is_new(name_is_new) {}
    ~State() {
        if (fd >= 0) ::close(fd);
    }
    int fd;
    std::filesystem::path path;
    // A new file's name reaches the disk with its folder, which the first flush syncs.
    bool name_is_new;
};

AppendFile::AppendFile(std::unique_ptr<State> state) : state_(std::move(state)) {}
AppendFile::AppendFile(AppendFile&&) noexcept = default;
AppendFile& AppendFile::operator=(AppendFile&&) noexcept = default;
AppendFile::~AppendFile() = default;

std::optional<AppendFile> AppendFile::create_new(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) return std::nullopt;
        throw_file_error(errno, path);
    }
    return AppendFile(std::make_unique<State>(fd, path, true));
}

AppendFile AppendFile::open_existing(const std::filesystem::path& path) {
    // The State owns the descriptor before fcntl runs, so a throw below still closes it.
    auto state = std::make_unique<State>(open_regular_file(path, O_WRONLY), path, false);
    const int flags = ::fcntl(state->fd, F_GETFL);
    if (flags < 0 || ::fcntl(state->fd, F_SETFL, flags | O_APPEND) != 0) throw_file_error(errno, path);
    return AppendFile(std::move(state));
}

const std::filesystem::path& AppendFile::path() const { return state_->path; }

// May return fewer bytes than given: if 6 of 10 go through and the next write fails, it returns 6,
// and an error is thrown only when nothing was written.
std::size_t AppendFile::write_some(std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(state_->fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (done > 0) break;
            throw_file_error(errno, state_->path);
        }
        done += static_cast<std::size_t>(n);
    }
    return done;
}

void AppendFile::flush() {
    if (::fsync(state_->fd) != 0) throw_file_error(errno, state_->path);
    // A failed fsync throws before this, leaving name_is_new set, so a later flush still syncs the
    // folder.
    if (state_->name_is_new) {
        sync_folder(folder_of(state_->path));
        state_->name_is_new = false;
    }
}

void AppendFile::remove() {
    // The local owner closes the descriptor on every way out, throws included.
    const std::unique_ptr<State> state = std::move(state_);
    struct stat open_file, named_file;
    if (::fstat(state->fd, &open_file) != 0) throw_file_error(errno, state->path);
    if (::stat(state->path.c_str(), &named_file) != 0) {
        if (errno == ENOENT) return;
        throw_file_error(errno, state->path);
    }
    // Inode numbers are unique only within a device, and the open descriptor keeps this one from
    // being reused.
    if (open_file.st_dev != named_file.st_dev || open_file.st_ino != named_file.st_ino) return;
    if (::unlink(state->path.c_str()) != 0 && errno != ENOENT) throw_file_error(errno, state->path);
    // Else a power cut could bring the name back.
    sync_folder(folder_of(state->path));
}

}  // namespace platform
