// File errors carry the system's text for an errno value.
#include "platform/file_error.h"

#include <cstring>

namespace platform {

void throw_file_error(int error_number, const std::filesystem::path& path) {
    throw FileError(std::string(std::strerror(error_number)) + ": " + display_path(path));
}

}  // namespace platform
