// Opening a file with the shell's open action.
#include "platform/opener.h"

#include <windows.h>
#include <shellapi.h>

namespace platform {

void open_with_associated_app(const std::filesystem::path& path) {
    ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace platform
