// The save lock as a named mutex, named after the file's identity (see save_lock.h for
// why not a lock on the file itself).
#include "platform/save_lock.h"

#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/file_identity.h"
#include "platform/win/windows_error.h"

namespace platform {
namespace {

std::wstring hexadecimal(std::uint64_t value) {
    constexpr wchar_t DIGITS[] = L"0123456789abcdef";
    std::wstring text(16, L'0');
    for (auto digit = text.rbegin(); digit != text.rend(); ++digit, value >>= 4) *digit = DIGITS[value & 0xF];
    return text;
}

// One name per file for every copy of the program in this session.
std::wstring mutex_name(const FileIdentity& file) {
    return L"Local\\music-data-editor.save." + hexadecimal(file.device) + L"." + hexadecimal(file.file);
}

DWORD milliseconds_until(std::chrono::steady_clock::time_point deadline) {
    // Rounded up: a wait never ends before the deadline for the rounding.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() <= 0 ? 0 : static_cast<DWORD>(left.count());
}

}  // namespace

struct SaveLock::State {
    void release() {
        if (!mutex.valid()) return;
        ReleaseMutex(mutex.get());
        mutex.close();
    }

    win::Handle mutex{nullptr};  // owned while valid
    std::uint64_t device = 0;
    std::uint64_t file = 0;
};

SaveLock::SaveLock() : state_(std::make_unique<State>()) {}

SaveLock::~SaveLock() { state_->release(); }

bool SaveLock::hold(const std::filesystem::path& path, std::chrono::milliseconds wait) {
    State& s = *state_;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (true) {
        const std::optional<FileIdentity> named = file_identity(path);
        if (!named) {
            s.release();
            return true;
        }
        if (s.mutex.valid() && named->device == s.device && named->file == s.file) return true;
        s.release();
        win::Handle mutex(CreateMutexW(nullptr, FALSE, mutex_name(*named).c_str()));
        if (!mutex.valid()) return true;
        switch (WaitForSingleObject(mutex.get(), milliseconds_until(deadline))) {
            case WAIT_OBJECT_0:
            case WAIT_ABANDONED:  // its holder died: the lock is free
                break;
            case WAIT_TIMEOUT:
                // The system's timer may end a wait a little early: wait out the rest.
                if (std::chrono::steady_clock::now() < deadline) continue;
                return false;
            default:
                return true;
        }
        s.mutex = std::move(mutex);
        s.device = named->device;
        s.file = named->file;
        // Round again: the path may name another file by now, put in place by the save
        // that held the lock.
    }
}

}  // namespace platform
