// The copy with Windows calls: a new file under a temporary name, filled a piece at a
// time and given the source's times, then flushed and moved to the first free name with
// MoveFileExW, which refuses a name that is taken; the read-only attribute stands for the
// permission bits.
#include "platform/file_copy.h"

#include <windows.h>

#include <utility>
#include <vector>

#include "platform/copy_names.h"
#include "platform/file_error.h"
#include "platform/file_read.h"
#include "platform/temporary_name.h"
#include "platform/win/new_file.h"

namespace platform {
namespace {

constexpr std::size_t BUFFER_BYTES = 1 << 20;

}  // namespace

struct FileCopy::State {
    explicit State(CopyNames names) : names(std::move(names)) {}
    // Also when the constructor fails: a copy that was not moved to its name goes.
    ~State() {
        file.close();
        if (!moved && !temporary_path.empty()) DeleteFileW(temporary_path.c_str());
    }

    CopyNames names;
    bool read_only = false;
    win::Handle file;
    std::filesystem::path temporary_path;
    bool moved = false;
};

FileCopy::FileCopy(const std::filesystem::path& source, const std::filesystem::path& folder,
                   std::function<std::string(int attempt)> name_for)
    : state_(std::make_unique<State>(CopyNames(folder, std::move(name_for)))) {
    State& s = *state_;
    const std::filesystem::path& first_path = s.names.first_path();
    // Taken before reading, which may itself update the access time.
    WIN32_FILE_ATTRIBUTE_DATA info;
    if (!GetFileAttributesExW(source.c_str(), GetFileExInfoStandard, &info)) {
        throw_file_error(static_cast<int>(GetLastError()), source);
    }
    s.read_only = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    InputFile input(source);
    const DWORD error =
        win::create_new_file(s.names.folder(), temporary_name_start(s.names.first_name()), s.file, s.temporary_path);
    if (error != ERROR_SUCCESS) throw_file_error(static_cast<int>(error), first_path);
    std::vector<char> buffer(BUFFER_BYTES);
    while (const std::size_t n = input.read_some(buffer.data(), buffer.size())) {
        DWORD written = 0;
        if (!WriteFile(s.file.get(), buffer.data(), static_cast<DWORD>(n), &written, nullptr) || written != n) {
            throw_file_error(static_cast<int>(GetLastError()), first_path);
        }
    }
    if (!SetFileTime(s.file.get(), nullptr, &info.ftLastAccessTime, &info.ftLastWriteTime)) {
        throw_file_error(static_cast<int>(GetLastError()), first_path);
    }
}

FileCopy::~FileCopy() = default;

std::filesystem::path FileCopy::name() {
    State& s = *state_;
    if (!FlushFileBuffers(s.file.get()) || !s.file.close()) {
        throw_file_error(static_cast<int>(GetLastError()), s.names.first_path());
    }
    std::filesystem::path candidate;
    for (int attempt = 1; attempt <= COPY_NAME_ATTEMPTS; ++attempt) {
        candidate = s.names.path(attempt);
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
