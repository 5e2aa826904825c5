// The save lock with flock(2), taken without blocking and tried again until the wait
// runs out, as flock has no time limit of its own.
#include "platform/save_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace platform {
namespace {

constexpr std::chrono::milliseconds RETRY_INTERVAL{20};

// A descriptor of the file at `path` to lock: for reading, else for writing; -1 when
// neither may be had.
int open_for_locking(const std::filesystem::path& path) {
    for (const int access : {O_RDONLY, O_WRONLY}) {
        const int fd = ::open(path.c_str(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0 || errno != EACCES) return fd;
    }
    return -1;
}

enum class Locking { locked, timed_out, impossible };

Locking lock_before(int fd, std::chrono::steady_clock::time_point deadline) {
    while (true) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return Locking::locked;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return Locking::impossible;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return Locking::timed_out;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(RETRY_INTERVAL, deadline - now));
    }
}

}  // namespace

struct SaveLock::State {
    void release() {
        if (fd >= 0) ::close(fd);  // which drops the lock
        fd = -1;
    }

    int fd = -1;  // of the locked file
    dev_t device = 0;
    ino_t inode = 0;
};

SaveLock::SaveLock() : state_(std::make_unique<State>()) {}

SaveLock::~SaveLock() { state_->release(); }

bool SaveLock::hold(const std::filesystem::path& path, std::chrono::milliseconds wait) {
    State& s = *state_;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (true) {
        struct stat named;
        if (::stat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) {
            s.release();
            return true;
        }
        if (s.fd >= 0 && named.st_dev == s.device && named.st_ino == s.inode) return true;
        s.release();
        const int fd = open_for_locking(path);
        if (fd < 0) return true;
        struct stat opened;
        const Locking locking = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) ? lock_before(fd, deadline)
                                                                                       : Locking::impossible;
        if (locking != Locking::locked) {
            ::close(fd);
            return locking == Locking::impossible;
        }
        s.fd = fd;
        s.device = opened.st_dev;
        s.inode = opened.st_ino;
        // Round again: the path may name another file by now, put in place by the save
        // that held the lock.
    }
}

}  // namespace platform
