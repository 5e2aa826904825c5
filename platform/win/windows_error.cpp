// UTF-8 texts of Windows strings and error codes.
#include "platform/win/windows_error.h"

namespace platform::win {

std::string utf8_from_wide(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int length = static_cast<int>(wide.size());
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

std::string system_error_text(DWORD error) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
        0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    if (length == 0) return "Windows error " + std::to_string(error);
    std::wstring text(buffer, length);
    LocalFree(buffer);
    // Messages end with a full stop (Japanese: "。") and CR LF; the path follows a colon.
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
    if (!text.empty() && (text.back() == L'.' || text.back() == L'\u3002')) text.pop_back();
    return utf8_from_wide(text);
}

}  // namespace platform::win
