// Opening a file with the desktop's opener program, started directly and not waited for.
#include "platform/opener.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace platform {

// The opener can run as long as the viewer it starts, and waiting for it would freeze
// the window. A short-lived intermediate child starts it and ends at once: waiting for
// that child takes no time, and the opener, left without its parent, is adopted and
// reaped by the system. The child only starts the opener and exits, without running any
// of this program's exit handlers.
void open_with_associated_app(const std::filesystem::path& path) {
#ifdef __APPLE__
    const char* opener = "open";
#else
    const char* opener = "xdg-open";
#endif
    const std::string file = path.string();
    char* const argv[] = {const_cast<char*>(opener), const_cast<char*>(file.c_str()), nullptr};
    const pid_t intermediate = fork();
    if (intermediate < 0) return;
    if (intermediate == 0) {
        pid_t opener_pid = 0;
        _exit(posix_spawnp(&opener_pid, opener, nullptr, nullptr, argv, environ) == 0 ? 0 : 1);
    }
    while (waitpid(intermediate, nullptr, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace platform
