// Saving with Windows calls: a new file beside the target, flushed and renamed over it
// with MoveFileExW, or the target rewritten in place.
//
// Where Windows differs from the steps in file_save.h:
// - The new file has a temporary name from the start: Windows has no unnamed files.
// - The new file takes the target's attributes (hidden, archive, ...) and its creation
//   time, as the POSIX save gives it the permission bits. Its access rights come from
//   the folder, as a file created there has them; a target with rights of its own gets
//   the folder's. ReplaceFileW would keep those too, but when its rename fails it can
//   leave the target gone and the content under the temporary name.
// - Who owns the target does not decide anything: on Windows the access rights, which a
//   new file takes from the folder, say who may write it, not the owner.
#include "platform/file_save.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/file_error.h"
#include "platform/temporary_name.h"
#include "platform/utf8_path.h"
#include "platform/win/new_file.h"
#include "platform/win/regular_file.h"

namespace platform {
namespace {

constexpr DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::filesystem::path folder_of(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(L".");
}

// The file that `path` names once every symbolic link is followed, which opening the
// path does; a path that is no link, or a link to nothing, stays as it is.
std::filesystem::path follow_links(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return path;
    const win::Handle file(
        CreateFileW(path.c_str(), 0, SHARE_ALL, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.valid()) return path;
    std::wstring target(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DWORD length = GetFinalPathNameByHandleW(file.get(), target.data(), static_cast<DWORD>(target.size()),
                                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) return path;
        if (length < target.size()) {
            target.resize(length);
            // The final path comes as "\\?\C:\..." or "\\?\UNC\server\share\...".
            if (target.starts_with(L"\\\\?\\UNC\\")) return L"\\\\" + target.substr(8);
            if (target.starts_with(L"\\\\?\\")) return target.substr(4);
            return target;
        }
        target.resize(length);  // the size needed, with the terminating null
    }
    return path;
}

// Failures of creating a file that mean the folder takes no new file, while its files
// may still be writable.
bool folder_refuses_new_files(DWORD error) { return error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT; }

// Removes the regular files of the temporary names of this target: what killed saves
// left behind. Best effort.
void remove_leftovers(const std::filesystem::path& folder, const std::string& start) {
    const std::filesystem::path pattern = folder / path_from_utf8(start + "*");
    WIN32_FIND_DATAW found;
    const HANDLE search =
        FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) continue;
        if (is_temporary_name(win::utf8_from_wide(found.cFileName), start)) {
            DeleteFileW((folder / found.cFileName).c_str());
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

}  // namespace

struct FileSaver::State {
    [[noreturn]] void fail(DWORD error) const { throw_file_error(static_cast<int>(error), target); }

    // Gives the new file the target's attributes (all but read-only, which would have
    // refused the save) and creation time; the other times stay as the write left them.
    void take_target_attributes() {
        FILE_BASIC_INFO info{};
        info.CreationTime = target_info.CreationTime;
        info.FileAttributes = target_info.FileAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
        if (info.FileAttributes == 0) info.FileAttributes = FILE_ATTRIBUTE_NORMAL;
        if (!SetFileInformationByHandle(file.get(), FileBasicInfo, &info, sizeof info)) fail(GetLastError());
    }

    // The first step of writing in place: the target's old content goes, for good, before
    // any new byte is written.
    void empty_target() {
        LARGE_INTEGER start{};
        if (!SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN) || !SetEndOfFile(file.get())) {
            fail(GetLastError());
        }
        emptied = true;
        if (!FlushFileBuffers(file.get())) fail(GetLastError());
    }

    std::filesystem::path target;  // with symbolic links followed
    std::filesystem::path folder;
    std::string name_start;  // of the temporary names
    bool target_exists = false;
    FILE_BASIC_INFO target_info{};
    bool in_place = false;
    bool emptied = false;  // in place, from the first write on
    win::Handle file;
    std::filesystem::path temporary_path;  // once the new file of a replace exists
    std::uint64_t written = 0;
    std::uint64_t read_back = 0;  // how far read_back() has read
    bool committed = false;
};

std::filesystem::path saved_file(const std::filesystem::path& path) { return follow_links(path); }

FileSaver::FileSaver(const std::filesystem::path& path) : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.target = saved_file(path);
    s.folder = folder_of(s.target);
    s.name_start = temporary_name_start(utf8_from_path(s.target.filename()));

    s.target_exists = GetFileAttributesW(s.target.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (s.target_exists) {
        // Refuse what opening the file for writing refuses (a folder, a device, a read-only
        // file, a file that another program holds without sharing), although a rename in
        // a writable folder could replace it.
        win::Handle existing = win::open_regular_file(s.target, GENERIC_READ | GENERIC_WRITE);
        if (!GetFileInformationByHandleEx(existing.get(), FileBasicInfo, &s.target_info, sizeof s.target_info)) {
            s.fail(GetLastError());
        }
        BY_HANDLE_FILE_INFORMATION identity;
        s.in_place = GetFileInformationByHandle(existing.get(), &identity) && identity.nNumberOfLinks > 1;
        if (s.in_place) s.file = std::move(existing);
    }

    remove_leftovers(s.folder, s.name_start);
    if (!s.in_place) {
        const DWORD error = win::create_new_file(s.folder, s.name_start, s.file, s.temporary_path);
        if (error == ERROR_SUCCESS) return;
        if (!s.target_exists || !folder_refuses_new_files(error)) s.fail(error);
        s.in_place = true;
    }
    if (!s.file.valid()) s.file = win::open_regular_file(s.target, GENERIC_READ | GENERIC_WRITE);
}

FileSaver::~FileSaver() {
    State& s = *state_;
    s.file.close();
    if (!s.committed && !s.temporary_path.empty()) DeleteFileW(s.temporary_path.c_str());
}

bool FileSaver::in_place() const { return state_->in_place; }

bool FileSaver::target_changed() const { return state_->emptied; }

void FileSaver::write(std::string_view bytes) {
    State& s = *state_;
    if (s.in_place && !s.emptied) s.empty_target();
    while (!bytes.empty()) {
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD n = 0;
        if (!WriteFile(s.file.get(), bytes.data(), wanted, &n, nullptr)) s.fail(GetLastError());
        bytes.remove_prefix(n);
        s.written += n;
    }
}

std::size_t FileSaver::read_back(char* buffer, std::size_t capacity) {
    State& s = *state_;
    // The offset goes with the call; the file pointer it moves is not used again, as no
    // write follows.
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(s.read_back);
    at.OffsetHigh = static_cast<DWORD>(s.read_back >> 32);
    const DWORD wanted = static_cast<DWORD>(std::min<std::uint64_t>({capacity, s.written - s.read_back, 1u << 30}));
    DWORD n = 0;
    if (wanted > 0 && !ReadFile(s.file.get(), buffer, wanted, &n, &at)) {
        const DWORD error = GetLastError();
        if (error != ERROR_HANDLE_EOF) s.fail(error);
    }
    s.read_back += n;
    return n;
}

bool FileSaver::commit(AppearedFile appeared) {
    State& s = *state_;
    if (s.in_place) {
        if (!s.emptied) s.empty_target();
        LARGE_INTEGER end;
        end.QuadPart = static_cast<LONGLONG>(s.written);
        if (!SetFilePointerEx(s.file.get(), end, nullptr, FILE_BEGIN) || !SetEndOfFile(s.file.get())) {
            s.fail(GetLastError());
        }
        if (!FlushFileBuffers(s.file.get()) || !s.file.close()) s.fail(GetLastError());
        s.committed = true;
        return true;
    }
    if (s.file.valid()) {  // closed already when an earlier commit found a file appeared
        if (s.target_exists) s.take_target_attributes();
        if (!FlushFileBuffers(s.file.get()) || !s.file.close()) s.fail(GetLastError());
    }
    const bool replace = s.target_exists || appeared == AppearedFile::replace;
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (!MoveFileExW(s.temporary_path.c_str(), s.target.c_str(), flags)) {
        const DWORD error = GetLastError();
        if (!replace && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)) return false;
        s.fail(error);
    }
    s.committed = true;
    return true;
}

}  // namespace platform
