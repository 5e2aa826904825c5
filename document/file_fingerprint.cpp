// Fingerprints of the data file, and telling whether it has changed since one was taken.
#include "document/file_fingerprint.h"

#include <algorithm>
#include <vector>

#include "document/content_hash.h"
#include "platform/file_error.h"
#include "platform/file_read.h"

namespace document {
namespace {

// Both buffers in same_bytes() have this size, so pieces read in step cover the same offsets of
// the two files.
constexpr std::size_t BUFFER_BYTES = 1 << 20;

std::uint64_t hash_of_file(const std::filesystem::path& path) {
    platform::InputFile file(path);
    std::vector<char> buffer(BUFFER_BYTES);
    ContentHash hash;
    while (const std::size_t n = file.read_some(buffer.data(), buffer.size())) hash.add({buffer.data(), n});
    return hash.value();
}

// Whether a change after `taken_at` must show in the times of `identity`, taken then.
bool identity_tells(const platform::FileIdentity& identity, std::int64_t taken_at) {
    // The later of the two times must lie strictly before the cutoff. With a step of 3 seconds and
    // `taken_at` at second 100, a time at second 96 tells, while one at exactly 97 does not and
    // leaves the content to decide.
    const std::int64_t step = TIME_STAMP_STEP_SECONDS * platform::file_time_units_per_second();
    return std::max(identity.last_write_time, identity.last_change_time) < taken_at - step;
}

// Reads up to `capacity` bytes, fewer only at the end of the file.
std::size_t read_full(platform::InputFile& file, char* buffer, std::size_t capacity) {
    // One read_some() may return less than was asked for, so a short piece means the end of the
    // file only after this loop. same_bytes() relies on that both to compare lengths and to stop.
    std::size_t done = 0;
    while (done < capacity) {
        const std::size_t n = file.read_some(buffer + done, capacity - done);
        if (n == 0) break;
        done += n;
    }
    return done;
}

// Whether the two files hold the same bytes.
bool same_bytes(const std::filesystem::path& a, const std::filesystem::path& b) {
    platform::InputFile first(a), second(b);
    std::vector<char> first_piece(BUFFER_BYTES), second_piece(BUFFER_BYTES);
    while (true) {
        const std::size_t n = read_full(first, first_piece.data(), BUFFER_BYTES);
        if (read_full(second, second_piece.data(), BUFFER_BYTES) != n ||
            !std::equal(first_piece.begin(), first_piece.begin() + static_cast<std::ptrdiff_t>(n), second_piece.begin())) {
            return false;
        }
        // A file whose length is an exact multiple of the buffer takes one more round, in which
        // both reads give 0 bytes and the empty pieces compare equal.
        if (n < BUFFER_BYTES) return true;
    }
}

// The comparison of both kinds: by identity where it tells, else by size and then by
// `same_content`.
template <class SameContent>
FileSince compare(const platform::FileIdentity& identity, std::int64_t taken_at, const std::filesystem::path& path,
                  std::uintmax_t content_size, SameContent same_content) {
    const std::optional<platform::FileIdentity> now = platform::file_identity(path);
    if (!now) return FileSince::missing;
    if (*now == identity && identity_tells(identity, taken_at)) return FileSince::unchanged;
    // Differing sizes settle it without reading the file, so `same_content`, the costly step, runs
    // only when they match.
    if (now->size != content_size) return FileSince::changed;
    try {
        return same_content() ? FileSince::unchanged : FileSince::changed;
    } catch (const platform::FileError&) {
        return FileSince::changed;
    }
}

}  // namespace

FileSince compare_with_file(const FileFingerprint& fingerprint, const std::filesystem::path& path) {
    return compare(fingerprint.identity, fingerprint.taken_at, path, fingerprint.identity.size,
                   [&] { return hash_of_file(path) == fingerprint.content_hash; });
}

FileSince compare_with_copy(const platform::FileIdentity& identity, std::int64_t taken_at,
                            const std::filesystem::path& copy, const std::filesystem::path& path) {
    const std::optional<platform::FileIdentity> copied = platform::file_identity(copy);
    // Without the copy there is no content to compare with, so a file that is there counts as
    // changed even if its identity is still the same.
    if (!copied) return platform::file_identity(path) ? FileSince::changed : FileSince::missing;
    return compare(identity, taken_at, path, copied->size, [&] { return same_bytes(path, copy); });
}

std::optional<FileFingerprint> fingerprint_file(const std::filesystem::path& path) {
    // The clock is read before the identity. An earlier `taken_at` moves the cutoff in
    // identity_tells() back, so a delay between the two calls can only cause an extra content
    // comparison, not a missed change.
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
