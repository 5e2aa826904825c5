#pragma once
// Opening a regular file without ever waiting, shared by the reading and saving code.
#include <filesystem>

namespace platform {

// Opens `path` with `access` (O_RDONLY, O_WRONLY or O_RDWR) and returns the descriptor, or throws
// FileError: "Is a directory" for a folder, "not a regular file" for anything else that
// is not a regular file. The open itself cannot block (a FIFO without a writer, a device);
// the descriptor returned is a blocking one again.
int open_regular_file(const std::filesystem::path& path, int access);

}  // namespace platform
