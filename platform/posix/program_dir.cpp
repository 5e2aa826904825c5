// The executable: _NSGetExecutablePath on macOS, /proc/self/exe elsewhere.
#include "platform/program_dir.h"

#ifdef __APPLE__
#include <mach-o/dyld.h>

#include <cstdint>
#include <string>
#endif

namespace platform {

std::filesystem::path executable_path() {
#ifdef __APPLE__
    std::uint32_t size = 0;
    // With no buffer this call fails but stores the size needed, terminating null included.
    _NSGetExecutablePath(nullptr, &size);
    std::string path(size, '\0');
    if (_NSGetExecutablePath(path.data(), &size) != 0) throw std::runtime_error("executable path not available");
    // Cuts the path at its terminating null, which would otherwise stay inside it as a character.
    path.resize(std::char_traits<char>::length(path.c_str()));
    return std::filesystem::canonical(path);
#else
    // A symbolic link to the running executable, which canonical() follows.
    return std::filesystem::canonical("/proc/self/exe");
#endif
}

std::filesystem::path executable_dir() { return executable_path().parent_path(); }

}  // namespace platform
