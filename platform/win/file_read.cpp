// Reading regular files with ReadFile into memory.
#include "platform/file_read.h"

#include "platform/file_error.h"
#include "platform/win/regular_file.h"

namespace platform {
namespace {

std::string read_all(HANDLE file, const std::filesystem::path& path) {
    // One byte more than expected, so that the end is seen without growing the buffer.
    std::string bytes(win::file_size(file) + 1, '\0');
    std::size_t length = 0;
    while (true) {
        if (length == bytes.size()) bytes.resize(bytes.size() * 2);
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - length, 1u << 30));
        DWORD n = 0;
        if (!ReadFile(file, bytes.data() + length, wanted, &n, nullptr)) {
            throw_file_error(static_cast<int>(GetLastError()), path);
        }
        if (n == 0) break;
        length += n;
    }
    bytes.resize(length);
    return bytes;
}

}  // namespace

std::string read_file_bytes(const std::filesystem::path& path) {
    const win::Handle file = win::open_regular_file(path, GENERIC_READ);
    return read_all(file.get(), path);
}

FileView::FileView(const std::filesystem::path& path) : copy_(read_file_bytes(path)) {}

FileView::~FileView() = default;

}  // namespace platform
