// The copy with Windows calls: a new file under a temporary name, filled a piece at a
// time, given the source's times and flushed, then moved to the first free name with
// MoveFileExW, which refuses a name that is taken; the read-only attribute stands for the
// permission bits.
#include "platform/file_copy.h"

#include <windows.h>

#include <vector>

#include "platform/file_error.h"
#include "platform/file_read.h"
#include "platform/temporary_name.h"
#include "platform/utf8_path.h"
#include "platform/win/windows_error.h"

namespace platform {
namespace {

constexpr std::size_t BUFFER_BYTES = 1 << 20;

// The new file under a temporary name, removed unless it was moved to its name.
struct TemporaryCopy {
    win::Handle file;
    std::filesystem::path path;
    bool moved = false;
    ~TemporaryCopy() {
        file.close();
        if (!moved && !path.empty()) DeleteFileW(path.c_str());
    }
};

void create_temporary(TemporaryCopy& copy, const std::filesystem::path& folder, const std::string& first_name,
                      const std::filesystem::path& first_path) {
    const std::string start = temporary_name_start(first_name);
    DWORD error = ERROR_FILE_EXISTS;
    for (int i = 0; i < TEMPORARY_NAME_ATTEMPTS; ++i) {
        const std::filesystem::path candidate = folder / path_from_utf8(random_temporary_name(start));
        copy.file = win::Handle(
            CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (copy.file.valid()) {
            copy.path = candidate;
            return;
        }
        error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    throw_file_error(static_cast<int>(error), first_path);
}

}  // namespace

std::filesystem::path copy_file_to_free_name(const std::filesystem::path& source, const std::filesystem::path& folder,
                                             const std::function<std::string(int attempt)>& name_for) {
    // Taken before reading, which may itself update the access time.
    WIN32_FILE_ATTRIBUTE_DATA info;
    if (!GetFileAttributesExW(source.c_str(), GetFileExInfoStandard, &info)) {
        throw_file_error(static_cast<int>(GetLastError()), source);
    }
    InputFile input(source);
    const std::string first_name = name_for(1);
    const std::filesystem::path first_path = folder / path_from_utf8(first_name);
    TemporaryCopy copy;
    create_temporary(copy, folder, first_name, first_path);
    std::vector<char> buffer(BUFFER_BYTES);
    while (const std::size_t n = input.read_some(buffer.data(), buffer.size())) {
        DWORD written = 0;
        if (!WriteFile(copy.file.get(), buffer.data(), static_cast<DWORD>(n), &written, nullptr) || written != n) {
            throw_file_error(static_cast<int>(GetLastError()), first_path);
        }
    }
    if (!SetFileTime(copy.file.get(), nullptr, &info.ftLastAccessTime, &info.ftLastWriteTime) ||
        !FlushFileBuffers(copy.file.get()) || !copy.file.close()) {
        throw_file_error(static_cast<int>(GetLastError()), first_path);
    }

    std::filesystem::path candidate;
    for (int attempt = 1; attempt <= COPY_NAME_ATTEMPTS; ++attempt) {
        candidate = attempt == 1 ? first_path : folder / path_from_utf8(name_for(attempt));
        if (MoveFileExW(copy.path.c_str(), candidate.c_str(), MOVEFILE_WRITE_THROUGH)) {
            copy.moved = true;
            break;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) throw_file_error(static_cast<int>(error), candidate);
    }
    if (!copy.moved) throw_file_error(ERROR_FILE_EXISTS, candidate);
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
        const DWORD attributes = GetFileAttributesW(candidate.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES ||
            !SetFileAttributesW(candidate.c_str(), attributes | FILE_ATTRIBUTE_READONLY)) {
            throw_file_error(static_cast<int>(GetLastError()), candidate);
        }
    }
    return candidate;
}

}  // namespace platform
