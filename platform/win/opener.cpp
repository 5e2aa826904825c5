// Opening a file with the shell's open action, or with Notepad where the shell knows no
// program for it.
#include "platform/opener.h"

#include <windows.h>
#include <shellapi.h>

#include <string>

#include "platform/win/windows_error.h"

namespace platform {
namespace {

// Whether the shell's failure says that no program is registered for the file's type:
// ShellExecuteEx sets the error ERROR_NO_ASSOCIATION, and some shells only give the
// older return code in hInstApp.
bool means_no_association(DWORD error, const SHELLEXECUTEINFOW& request) {
    const auto code = reinterpret_cast<INT_PTR>(request.hInstApp);
    return error == ERROR_NO_ASSOCIATION || code == SE_ERR_NOASSOC || code == SE_ERR_ASSOCINCOMPLETE;
}

// `argument` quoted for a command line as CommandLineToArgvW and the C runtime read it:
// inside quotes, backslashes stay as they are except before a quote or the closing one.
std::wstring quoted_argument(const std::wstring& argument) {
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

// Starts Notepad from the system folder (never one found on a search path) with the
// file as its one argument, and does not wait for it. Returns the system's error text.
std::optional<std::string> start_notepad(const std::filesystem::path& path) {
    wchar_t system_dir[MAX_PATH];
    const UINT length = GetSystemDirectoryW(system_dir, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return win::system_error_text(GetLastError());
    const std::wstring notepad = std::wstring(system_dir, length) + L"\\notepad.exe";
    std::wstring command_line = quoted_argument(notepad) + L" " + quoted_argument(path.wstring());
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(notepad.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return win::system_error_text(GetLastError());
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return std::nullopt;
}

// Returns why the file could not be shown.
std::optional<std::string> open_in_shell(const std::filesystem::path& path) {
    try {
        SHELLEXECUTEINFOW request{};
        request.cbSize = sizeof(request);
        request.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
        request.lpVerb = L"open";
        request.lpFile = path.c_str();
        request.nShow = SW_SHOWNORMAL;
        if (ShellExecuteExW(&request)) return std::nullopt;
        const DWORD error = GetLastError();
        if (!means_no_association(error, request)) {
            if (error != ERROR_SUCCESS) return win::system_error_text(error);
            return "the shell could not open the file (code " +
                   std::to_string(reinterpret_cast<INT_PTR>(request.hInstApp)) + ")";
        }
        if (const auto notepad_error = start_notepad(path)) {
            return "no program is associated with the file, and Notepad could not be started: " + *notepad_error;
        }
        return std::nullopt;
    } catch (const std::exception& error) {
        return std::string(error.what());
    }
}

}  // namespace

// The shell shows no dialog of its own (no "open with" chooser, no error box): a file
// type without a program gets Notepad, which shows any text file, and every other
// failure is returned for the caller to report. The shell has answered when it returns,
// so there is no opener to watch.
OpenRequest open_with_associated_app(const std::filesystem::path& path) {
    OpenRequest request;
    request.failure = open_in_shell(path);
    return request;
}

}  // namespace platform
