#pragma once
// Showing a file in the desktop's associated application.
#include <filesystem>

namespace platform {

// The shell's open action on Windows, else the opener ("open" on macOS, "xdg-open"
// elsewhere) started directly, without a shell, with the path as its only argument.
// Returns at once, without waiting for the opener. Never throws; nothing reported.
void open_with_associated_app(const std::filesystem::path& path);

}  // namespace platform
