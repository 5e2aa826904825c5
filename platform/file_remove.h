#pragma once
// Removing a file by its name.
#include <filesystem>

namespace platform {

// Removes the file that `path` names (a symbolic link itself, not what it names): true
// when removed, false when there was none. Throws FileError for any other failure.
// POSIX: unlink(2); Windows: DeleteFileW.
bool remove_file(const std::filesystem::path& path);

}  // namespace platform
