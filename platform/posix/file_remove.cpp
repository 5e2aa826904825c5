// Removing a file with unlink(2).
#include "platform/file_remove.h"

#include <unistd.h>

#include <cerrno>

#include "platform/file_error.h"

namespace platform {

bool remove_file(const std::filesystem::path& path) {
    if (::unlink(path.c_str()) == 0) return true;
    if (errno == ENOENT) return false;
    throw_file_error(errno, path);
}

}  // namespace platform
