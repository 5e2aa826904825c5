// Opening a file with the shell's open action.
#include "platform/opener.h"

#include <windows.h>
#include <shellapi.h>

namespace platform {

// The shell starts the associated application and returns without waiting for it. When
// it fails (no such file, no association) nothing else is tried: the openers that the
// other systems fall back on do not exist on Windows.
void open_with_associated_app(const std::filesystem::path& path) {
    ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace platform
