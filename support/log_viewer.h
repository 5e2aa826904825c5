#pragma once
#include <filesystem>

namespace support {

// Shows a file in the desktop's associated application: the shell's open action on
// Windows, else the opener ("open" on macOS, "xdg-open" elsewhere) started directly,
// without a shell, with the path as its only argument. Never throws; nothing reported.
void open_in_viewer(const std::filesystem::path& path);

}  // namespace support
