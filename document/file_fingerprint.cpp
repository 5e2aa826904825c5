// Fingerprints of the data file, and telling whether it has changed since one was taken.
#include "document/file_fingerprint.h"

#include <algorithm>
#include <vector>

#include "document/content_hash.h"
#include "platform/file_error.h"
#include "platform/file_read.h"

namespace document {
namespace {

constexpr std::size_t BUFFER_BYTES = 1 << 20;

std::uint64_t hash_of_file(const std::filesystem::path& path) {
    platform::InputFile file(path);
    std::vector<char> buffer(BUFFER_BYTES);
    ContentHash hash;
    while (const std::size_t n = file.read_some(buffer.data(), buffer.size())) hash.add({buffer.data(), n});
    return hash.value();
}

// Whether a change after the fingerprint was taken must show in the file's times.
bool identity_tells(const FileFingerprint& fingerprint) {
    const std::int64_t step = TIME_STAMP_STEP_SECONDS * platform::file_time_units_per_second();
    const std::int64_t last_change =
        std::max(fingerprint.identity.last_write_time, fingerprint.identity.last_change_time);
    return last_change < fingerprint.taken_at - step;
}

}  // namespace

FileSince compare_with_file(const FileFingerprint& fingerprint, const std::filesystem::path& path) {
    const std::optional<platform::FileIdentity> now = platform::file_identity(path);
    if (!now) return FileSince::missing;
    if (*now == fingerprint.identity && identity_tells(fingerprint)) return FileSince::unchanged;
    if (now->size != fingerprint.identity.size) return FileSince::changed;
    try {
        return hash_of_file(path) == fingerprint.content_hash ? FileSince::unchanged : FileSince::changed;
    } catch (const platform::FileError&) {
        return FileSince::changed;
    }
}

std::optional<FileFingerprint> fingerprint_file(const std::filesystem::path& path) {
    const std::int64_t taken_at = platform::file_time_now();
    const std::optional<platform::FileIdentity> identity = platform::file_identity(path);
    if (!identity) return std::nullopt;
    try {
        return FileFingerprint{*identity, hash_of_file(path), taken_at};
    } catch (const platform::FileError&) {
        return std::nullopt;
    }
}

}  // namespace document
