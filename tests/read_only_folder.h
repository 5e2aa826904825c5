#pragma once
// Makes a folder unwritable for the duration of a test, also for root: the mode bits
// alone do not stop root, so the folder is marked immutable as well.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                                  std::filesystem::perms::group_read |
                                                  std::filesystem::perms::group_exec);
        if (geteuid() == 0) immutable_ = set_immutable(true);
        else immutable_ = true;
    }
    ~ReadOnlyFolder() {
        if (geteuid() == 0) set_immutable(false);
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all);
    }
    // False when the file system cannot make the folder unwritable for this user.
    bool active() const { return immutable_; }

private:
    bool set_immutable(bool on) {
        const int fd = open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) return false;
        int flags = 0;
        bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        close(fd);
        return ok;
    }

    std::filesystem::path folder_;
    bool immutable_ = false;
};
