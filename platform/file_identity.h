#pragma once
// What tells one version of a file from another without reading it: which file it is
// (device and inode, or volume serial number and file index on Windows), its size, and
// the times of its last write and of its last change of any kind. Restoring a file's
// modification time (touch -r) changes its change time; a file put in its place is
// another file.
#include <cstdint>
#include <filesystem>
#include <optional>

namespace platform {

struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    std::uintmax_t size = 0;
    std::int64_t last_write_time = 0;   // in the system's own units
    std::int64_t last_change_time = 0;  // in the system's own units
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file that `path` names, following symbolic links, now; none when
// it cannot be had.
std::optional<FileIdentity> file_identity(const std::filesystem::path& path);

// The time now, on the clock and in the units of the identity's times.
std::int64_t file_time_now();

// One second in those units.
std::int64_t file_time_units_per_second();

}  // namespace platform
