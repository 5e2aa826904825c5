// Reading regular files with ReadFile.
#include "platform/file_read.h"

#include <windows.h>

#include <algorithm>

#include "platform/file_error.h"
#include "platform/win/regular_file.h"

namespace platform {
namespace {

// Opens a regular file once, keeps its handle as an integer that is cast back for each Windows
// call, and reads on from the handle's own position.
HANDLE handle_of(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

InputFile::InputFile(const std::filesystem::path& path)
    : path_(path), handle_(reinterpret_cast<std::intptr_t>(win::open_regular_file(path, GENERIC_READ).release())) {
    size_ = win::file_size(handle_of(handle_));
}

InputFile::~InputFile() { CloseHandle(handle_of(handle_)); }

std::size_t InputFile::read_some(char* buffer, std::size_t capacity) {
    // ReadFile takes a 32-bit count: without the limit, a capacity of 4 GiB would wrap to 0.
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(capacity, MAXDWORD));
    DWORD n = 0;
    if (!ReadFile(handle_of(handle_), buffer, wanted, &n, nullptr)) {
        throw_file_error(static_cast<int>(GetLastError()), path_);
    }
    // 0 at the end of the file.
    return n;
}

}  // namespace platform
