// The copy with Windows calls: a new file under a temporary name, filled a piece at a
// time and given the source's times, then flushed and moved to the first free name with
// MoveFileExW, which refuses a name that is taken; the read-only attribute stands for the
// permission bits.
#include "platform/file_copy.h"

#include <windows.h>

#include <utility>
#include <vector>

#include "platform/file_error.h"
#include "platform/file_read.h"
#include "platform/temporary_name.h"
#include "platform/utf8_path.h"
#include "platform/win/windows_error.h"

namespace platform {
namespace {

constexpr std::size_t BUFFER_BYTES = 1 << 20;

}  // namespace

struct FileCopy::State {
    // Also when the constructor fails: a copy that was not moved to its name goes.
    ~State() {
        file.close();
        if (!moved && !temporary_path.empty()) DeleteFileW(temporary_path.c_str());
    }

    std::filesystem::path folder;
    std::function<std::string(int attempt)> name_for;
    std::filesystem::path first_path;
    bool read_only = false;
    win::Handle file;
    std::filesystem::path temporary_path;
    bool moved = false;

    void create_temporary(const std::string& first_name) {
        const std::string start = temporary_name_start(first_name);
        DWORD error = ERROR_FILE_EXISTS;
        for (int i = 0; i < TEMPORARY_NAME_ATTEMPTS; ++i) {
            const std::filesystem::path candidate = folder / path_from_utf8(random_temporary_name(start));
            file = win::Handle(
                CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
            if (file.valid()) {
                temporary_path = candidate;
                return;
            }
            error = GetLastError();
            if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
        }
        throw_file_error(static_cast<int>(error), first_path);
    }
};

FileCopy::FileCopy(const std::filesystem::path& source, const std::filesystem::path& folder,
                   std::function<std::string(int attempt)> name_for)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.folder = folder;
    s.name_for = std::move(name_for);
    const std::string first_name = s.name_for(1);
    s.first_path = folder / path_from_utf8(first_name);
    // Taken before reading, which may itself update the access time.
    WIN32_FILE_ATTRIBUTE_DATA info;
    if (!GetFileAttributesExW(source.c_str(), GetFileExInfoStandard, &info)) {
        throw_file_error(static_cast<int>(GetLastError()), source);
    }
    s.read_only = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    InputFile input(source);
    s.create_temporary(first_name);
    std::vector<char> buffer(BUFFER_BYTES);
    while (const std::size_t n = input.read_some(buffer.data(), buffer.size())) {
        DWORD written = 0;
        if (!WriteFile(s.file.get(), buffer.data(), static_cast<DWORD>(n), &written, nullptr) || written != n) {
            throw_file_error(static_cast<int>(GetLastError()), s.first_path);
        }
    }
    if (!SetFileTime(s.file.get(), nullptr, &info.ftLastAccessTime, &info.ftLastWriteTime)) {
        throw_file_error(static_cast<int>(GetLastError()), s.first_path);
    }
}

FileCopy::~FileCopy() = default;

std::filesystem::path FileCopy::name() {
    State& s = *state_;
    if (!FlushFileBuffers(s.file.get()) || !s.file.close()) {
        throw_file_error(static_cast<int>(GetLastError()), s.first_path);
    }
    std::filesystem::path candidate;
    for (int attempt = 1; attempt <= COPY_NAME_ATTEMPTS; ++attempt) {
        candidate = attempt == 1 ? s.first_path : s.folder / path_from_utf8(s.name_for(attempt));
        s.moved = MoveFileExW(s.temporary_path.c_str(), candidate.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
        if (s.moved) break;
        const DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) {
            throw_file_error(static_cast<int>(error), candidate);
        }
    }
    if (!s.moved) throw_file_error(ERROR_FILE_EXISTS, candidate);
    if (s.read_only) {
        const DWORD attributes = GetFileAttributesW(candidate.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES ||
            !SetFileAttributesW(candidate.c_str(), attributes | FILE_ATTRIBUTE_READONLY)) {
            throw_file_error(static_cast<int>(GetLastError()), candidate);
        }
    }
    return candidate;
}

}  // namespace platform
