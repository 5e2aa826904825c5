#pragma once
// What the editor last knew of its data file on disk, taken when it read or wrote the
// file: which file it was and what it held. Save compares it with the file as it is then,
// so that another program's changes are never overwritten unasked.
#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/file_identity.h"

namespace document {

struct FileFingerprint {
    platform::FileIdentity identity;
    std::uint64_t content_hash = 0;  // ContentHash of the bytes read or written
    std::int64_t taken_at = 0;       // platform::file_time_now() when the identity was taken
    bool operator==(const FileFingerprint&) const = default;
};

// Time stamps can be as coarse as 2 seconds (FAT), and a file system's clock can lag the
// system's by a tick: a file last changed within this long before its fingerprint was
// taken may be rewritten without its identity showing it.
inline constexpr int TIME_STAMP_STEP_SECONDS = 3;

enum class FileSince { unchanged, changed, missing };

// Compares the file at `path` with `fingerprint`: missing when no file is there;
// unchanged when its identity is the same and can tell (the file had not changed within
// TIME_STAMP_STEP_SECONDS before the fingerprint was taken, which a fingerprint taken
// right after the editor's own write never is); changed when its size differs.
// Otherwise the content decides: the file is read and its hash compared, so that a
// rewrite that kept every time is seen, and one that wrote the same bytes again (a sync
// tool, an editor saving unchanged text) is not taken for a change. A file that cannot be
// read then counts as changed.
FileSince compare_with_file(const FileFingerprint& fingerprint, const std::filesystem::path& path);

// Compares the file at `path` with `copy`, a copy made of it after its identity
// `identity` was taken, at `taken_at`: missing when no file is there; unchanged when its
// identity is still that one and can tell (as above); changed when its size differs from
// the copy's; otherwise the content decides, the file and the copy read and compared. A
// file or copy that cannot be read then counts as changed.
FileSince compare_with_copy(const platform::FileIdentity& identity, std::int64_t taken_at,
                            const std::filesystem::path& copy, const std::filesystem::path& path);

// The fingerprint of the file at `path` as it is now: its identity, then its content,
// read whole; none when it cannot be read.
std::optional<FileFingerprint> fingerprint_file(const std::filesystem::path& path);

}  // namespace document
