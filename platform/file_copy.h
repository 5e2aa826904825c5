#pragma once
// A copy of a file under a name that no file has yet: it never replaces a file, keeps the
// source's modification and access times and its permission bits, and is on the disk
// whole before its name appears, so that the name never stands for part of a copy.
#include <filesystem>
#include <functional>
#include <string>

namespace platform {

// How many names a copy tries before it gives up.
inline constexpr int COPY_NAME_ATTEMPTS = 1000;

// Copies `source` into `folder` under the first of the names `name_for(1)`, `name_for(2)`,
// … (UTF-8 file names) that no file has, created exclusively: two processes copying at
// the same moment get two names. Returns the copy's path. Throws FileError: the source's
// error, or the copy's with the path of the first name; a folder where every name is
// taken gives "File exists" with the last name tried.
std::filesystem::path copy_file_to_free_name(const std::filesystem::path& source, const std::filesystem::path& folder,
                                             const std::function<std::string(int attempt)>& name_for);

}  // namespace platform
