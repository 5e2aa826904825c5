#pragma once
// Showing a file in the desktop's associated application.
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// On Windows the shell's open action, and Notepad where no program is associated with
// the file's type; elsewhere the opener ("open" on macOS, "xdg-open" otherwise) started
// directly, without a shell, with the path as its only argument. Returns at once,
// without waiting for the program it started. Never throws; returns why nothing could
// be started, when that is known at once.
std::optional<std::string> open_with_associated_app(const std::filesystem::path& path);

}  // namespace platform
