// Opening a file with the desktop's opener program, started directly.
#include "platform/opener.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace platform {

void open_with_associated_app(const std::filesystem::path& path) {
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
    waitpid(pid, &status, 0);
}

}  // namespace platform
