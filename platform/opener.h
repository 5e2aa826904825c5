#pragma once
// Showing a file in the desktop's associated application.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/started_process.h"

namespace platform {

// What a request to show a file gave at once.
struct OpenRequest {
    // Why nothing could be started, when that is known at once.
    std::optional<std::string> failure;
    // The opener program, where one was started: whether it found a program to show the
    // file only its ending tells, which the caller watches without waiting for it.
    std::unique_ptr<StartedProcess> opener;
};

// On Windows the shell's open action, and Notepad where no program is associated with
// the file's type; the shell answers at once and no opener is given. Elsewhere the opener
// ("open" on macOS, "xdg-open" otherwise) started directly, without a shell, with the
// path as its only argument, and given to the caller. Returns without waiting for the
// program that shows the file. Never throws.
OpenRequest open_with_associated_app(const std::filesystem::path& path);

}  // namespace platform
