// Program entry: the editor in the folder of its executable, no arguments read.
#include <filesystem>
#include <iostream>

#ifdef _WIN32
#include <windows.h>
#endif

#include "app/app.h"
#include "support/activity_log.h"
#include "support/program_files.h"

namespace {
std::filesystem::path executable_dir() {
#ifdef _WIN32
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::filesystem::path(std::wstring(path, length)).parent_path();
#else
    return std::filesystem::canonical("/proc/self/exe").parent_path();
#endif
}
}  // namespace

int main() {
    try {
        const std::filesystem::path base_dir = executable_dir();
        support::set_program_dir(base_dir);
        App app(base_dir);
        app.run();
    } catch (const std::exception& e) {
        support::log(std::string("[FATAL] ") + e.what());
        std::cerr << "[FATAL] " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
