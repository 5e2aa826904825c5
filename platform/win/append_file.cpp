// Files appended to with Windows calls: a handle opened with write and delete access and
// shared for reading only, written at its end, flushed with FlushFileBuffers, and removed
// through the handle itself (FileDispositionInfo), so that only this file can go.
#include "platform/append_file.h"

#include <windows.h>

#include <algorithm>

#include "platform/file_error.h"
#include "platform/win/windows_error.h"

namespace platform {
namespace {

// FlushFileBuffers needs write access to the data, not only the right to append; the file
// pointer, put at the end once, stays there as only this handle writes.
constexpr DWORD ACCESS = GENERIC_WRITE | DELETE;

win::Handle open_file(const std::filesystem::path& path, DWORD disposition) {
    return win::Handle(
        CreateFileW(path.c_str(), ACCESS, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
}

}  // namespace

struct AppendFile::State {
    State(win::Handle file, std::filesystem::path path) : file(std::move(file)), path(std::move(path)) {}
    win::Handle file;
    std::filesystem::path path;
};

AppendFile::AppendFile(std::unique_ptr<State> state) : state_(std::move(state)) {}
AppendFile::AppendFile(AppendFile&&) noexcept = default;
AppendFile& AppendFile::operator=(AppendFile&&) noexcept = default;
AppendFile::~AppendFile() = default;

std::optional<AppendFile> AppendFile::create_new(const std::filesystem::path& path) {
    win::Handle file = open_file(path, CREATE_NEW);
    if (!file.valid()) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return std::nullopt;
        throw_file_error(static_cast<int>(error), path);
    }
    return AppendFile(std::make_unique<State>(std::move(file), path));
}

AppendFile AppendFile::open_existing(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        throw_file_error("Is a directory", path);
    }
    win::Handle file = open_file(path, OPEN_EXISTING);
    if (!file.valid()) throw_file_error(static_cast<int>(GetLastError()), path);
    if (GetFileType(file.get()) != FILE_TYPE_DISK) throw_file_error("not a regular file", path);
    const LARGE_INTEGER none{};
    if (!SetFilePointerEx(file.get(), none, nullptr, FILE_END))
        throw_file_error(static_cast<int>(GetLastError()), path);
    return AppendFile(std::make_unique<State>(std::move(file), path));
}

const std::filesystem::path& AppendFile::path() const { return state_->path; }

std::size_t AppendFile::write_some(std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        const bool ok = WriteFile(state_->file.get(), bytes.data() + done, wanted, &written, nullptr) != 0;
        done += written;
        if (!ok) {
            const DWORD error = GetLastError();
            if (done > 0) break;
            throw_file_error(static_cast<int>(error), state_->path);
        }
        if (written == 0) break;  // a handle that takes nothing more
    }
    return done;
}

void AppendFile::flush() {
    if (!FlushFileBuffers(state_->file.get())) throw_file_error(static_cast<int>(GetLastError()), state_->path);
}

void AppendFile::remove() {
    const std::unique_ptr<State> state = std::move(state_);
    // The file goes when the handle is closed, whatever its name is by then.
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    if (!SetFileInformationByHandle(state->file.get(), FileDispositionInfo, &disposition, sizeof disposition)) {
        throw_file_error(static_cast<int>(GetLastError()), state->path);
    }
    if (!state->file.close()) throw_file_error(static_cast<int>(GetLastError()), state->path);
}

}  // namespace platform
