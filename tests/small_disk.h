#pragma once
// A small disk for tests of saving without room: a tmpfs of a few pages, mounted for the
// life of the object (mounting needs root, as CI runs).
#include <sys/mount.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>

inline constexpr std::size_t PAGE = 4096;

inline std::size_t pages_for(std::size_t bytes) { return (bytes + PAGE - 1) / PAGE; }

// A tmpfs of `pages` pages at `where`, gone with the object.
class SmallDisk {
public:
    SmallDisk(std::filesystem::path where, std::size_t pages) : where_(std::move(where)) {
        std::filesystem::create_directory(where_);
        const std::string options = "size=" + std::to_string(pages * PAGE);
        mounted_ = ::mount("tmpfs", where_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }

private:
    std::filesystem::path where_;
    bool mounted_ = false;
};
