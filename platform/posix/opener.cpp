// Opening a file with the desktop's opener program, started directly and watched by the
// caller.
#include "platform/opener.h"

#include "platform/posix/spawned_process.h"

namespace platform {

// The opener can run as long as the viewer it starts, and waiting for it would freeze
// the window; it fails quickly when it finds no program for the file, or one that needs
// a terminal. So it is handed to the caller, which asks how it ended from a timer.
OpenRequest open_with_associated_app(const std::filesystem::path& path) {
#ifdef __APPLE__
    const char* opener = "open";
#else
    const char* opener = "xdg-open";
#endif
    OpenRequest request;
    try {
        request.opener = spawn_process(opener, {path.string()});
    } catch (const std::exception& error) {
        request.failure = error.what();
    }
    return request;
}

}  // namespace platform
