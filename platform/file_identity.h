#pragma once
// What tells one version of a file from another without reading it: its size and its
// last write time.
#include <cstdint>
#include <filesystem>
#include <optional>

namespace platform {

struct FileIdentity {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type last_write_time;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file at `path` now; none when either fact cannot be had.
std::optional<FileIdentity> file_identity(const std::filesystem::path& path);

}  // namespace platform
