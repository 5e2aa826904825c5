#pragma once
// Giving a file another name in the same folder, or on the same volume, only where no file
// has that name yet: a file put aside never takes the place of another.
//
// - Linux: renameat2(2) with RENAME_NOREPLACE, in one step; on a file system without it,
//   link(2) to the new name, which fails when it is taken, then unlink(2) of the old one.
// - Elsewhere on POSIX: link(2), then unlink(2).
// - Windows: MoveFileExW without MOVEFILE_REPLACE_EXISTING, which refuses a taken name.
#include <filesystem>

namespace platform {

// Moves the file at `from` to `to`: true when moved; false when a file already has the
// name `to`, and then nothing changed. Throws FileError for any other failure, with the
// system's text and `from`.
bool move_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace platform
