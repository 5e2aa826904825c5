// The atomic replace with Windows calls: a new file beside the target, FlushFileBuffers,
// MoveFileExW.
#include "platform/atomic_file.h"

#include <windows.h>

#include <random>
#include <string>

#include "platform/file_error.h"
#include "platform/win/windows_error.h"

namespace platform {

struct AtomicFileWriter::State {
    // Errors name the target, the file the caller knows, not the temporary one.
    [[noreturn]] void fail(DWORD error) const { throw_file_error(static_cast<int>(error), target); }

    std::filesystem::path target;
    std::filesystem::path temporary_path;
    win::Handle file;
    bool committed = false;
};

AtomicFileWriter::AtomicFileWriter(const std::filesystem::path& path) : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.target = path;
    std::random_device device;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path name = L"." + path.filename().wstring() + L"." + std::to_wstring(device() % 1000000) + L".saving";
        // In the target's own folder, so that the final move is a rename within one volume.
        s.temporary_path = (path.has_parent_path() ? path.parent_path() : std::filesystem::path(L".")) / name;
        // CREATE_NEW refuses an existing name, so no other file is overwritten; share mode 0 keeps
        // others from opening this one meanwhile.
        s.file = win::Handle(CreateFileW(s.temporary_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
        if (s.file.valid()) return;
        // Only a taken name is worth another try; other failures would repeat.
        if (GetLastError() != ERROR_FILE_EXISTS) break;
    }
    const DWORD error = GetLastError();
    s.temporary_path.clear();
    s.fail(error);
}

AtomicFileWriter::~AtomicFileWriter() {
    State& s = *state_;
    // Closed first, as a file open without delete sharing cannot be deleted.
    s.file.close();
    if (!s.committed && !s.temporary_path.empty()) DeleteFileW(s.temporary_path.c_str());
}

void AtomicFileWriter::write(std::string_view bytes) {
    State& s = *state_;
    while (!bytes.empty()) {
        // WriteFile counts in a DWORD, so larger data goes in parts: 2.5 GiB takes at least three
        // calls, of 1, 1 and 0.5 GiB.
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD n = 0;
        if (!WriteFile(s.file.get(), bytes.data(), wanted, &n, nullptr)) s.fail(GetLastError());
        bytes.remove_prefix(n);
    }
}

// The order matters: the data is flushed before the target's name points to it, and the unshared
// handle is closed because it would block the move.
void AtomicFileWriter::commit() {
    State& s = *state_;
    if (!FlushFileBuffers(s.file.get())) s.fail(GetLastError());
    if (!s.file.close()) s.fail(GetLastError());
    if (!MoveFileExW(s.temporary_path.c_str(), s.target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        s.fail(GetLastError());
    }
    // Set only after the move; an earlier failure leaves it false, and the destructor then deletes
    // the temporary file.
    s.committed = true;
}

}  // namespace platform
