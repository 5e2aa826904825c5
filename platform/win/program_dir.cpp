// The executable from GetModuleFileNameW.
#include "platform/program_dir.h"

#include <windows.h>

#include <stdexcept>
#include <string>

namespace platform {

// Finds the running program's path with a buffer that doubles until the path fits, and takes the
// folder from it.
std::filesystem::path executable_path() {
    std::wstring path(MAX_PATH, L'\0');
    while (true) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) throw std::runtime_error("executable path not available");
        // A path that was cut off gives the buffer's whole size, 260 at first, so only a smaller
        // length is complete.
        if (length < path.size()) {
            path.resize(length);
            return std::filesystem::path(path);
        }
        path.resize(path.size() * 2);  // cut off: try a longer buffer
    }
}

std::filesystem::path executable_dir() { return executable_path().parent_path(); }

}  // namespace platform
