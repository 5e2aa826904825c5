// Opening a file with the desktop's opener program, started directly and not waited for.
#include "platform/opener.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

extern char** environ;

namespace platform {

// The opener can run as long as the viewer it starts, and waiting for it would freeze
// the window. A short-lived intermediate child starts it and ends at once, with the
// error number of the start as its exit status: waiting for that child takes no time,
// and the opener, left without its parent, is adopted and reaped by the system. The
// child only starts the opener and exits, without running any of this program's exit
// handlers. What the opener does afterwards is not known here.
std::optional<std::string> open_with_associated_app(const std::filesystem::path& path) {
#ifdef __APPLE__
    const char* opener = "open";
#else
    const char* opener = "xdg-open";
#endif
    const auto cannot_start = [&](int error) { return "cannot start " + std::string(opener) + ": " + std::strerror(error); };
    const std::string file = path.string();
    char* const argv[] = {const_cast<char*>(opener), const_cast<char*>(file.c_str()), nullptr};
    const pid_t intermediate = fork();
    if (intermediate < 0) return cannot_start(errno);
    if (intermediate == 0) {
        pid_t opener_pid = 0;
        _exit(posix_spawnp(&opener_pid, opener, nullptr, nullptr, argv, environ));
    }
    int status = 0;
    while (waitpid(intermediate, &status, 0) < 0) {
        if (errno != EINTR) return std::nullopt;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) return cannot_start(WEXITSTATUS(status));
    return std::nullopt;
}

}  // namespace platform
