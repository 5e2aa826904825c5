/*
 * Hands a file to the desktop and ignores whether that worked: Windows asks the shell, other
 * systems start a child process and wait for it.
 */
#include "support/log_viewer.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#else
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

namespace support {

#ifdef _WIN32
void open_in_viewer(const std::filesystem::path& path) {
    ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
#else
void open_in_viewer(const std::filesystem::path& path) {
#ifdef __APPLE__
    const char* opener = "open";
#else
    const char* opener = "xdg-open";
#endif
    const std::string file = path.string();
    char* const argv[] = {const_cast<char*>(opener), const_cast<char*>(file.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0) return;
    int status = 0;
    // Blocks until the opener exits, which also reaps the child so that no zombie stays behind.
    waitpid(pid, &status, 0);
}
#endif

}  // namespace support
