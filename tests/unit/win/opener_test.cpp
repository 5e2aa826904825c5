// The shell's open action on Windows: Notepad where no program is associated with the
// file's type, and the system's reason where the file cannot be opened at all.
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "platform/file_save.h"
#include "platform/opener.h"
#include "platform/utf8_path.h"
#include "temp_folder.h"

namespace {

// The ids of the running Notepad processes.
std::set<DWORD> notepad_processes() {
    std::set<DWORD> ids;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return ids;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (_wcsicmp(entry.szExeFile, L"notepad.exe") == 0) ids.insert(entry.th32ProcessID);
    }
    CloseHandle(snapshot);
    return ids;
}

class WindowsOpener : public ::testing::Test {
protected:
    void SetUp() override { folder_ = make_temp_folder("windows_opener") / platform::path_from_utf8("ログ フォルダ"); }
    void TearDown() override {
        for (const DWORD id : notepad_processes()) {
            if (before_.count(id)) continue;
            if (const HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id)) {
                TerminateProcess(process, 0);
                WaitForSingleObject(process, 5000);
                CloseHandle(process);
            }
        }
        std::filesystem::remove_all(folder_.parent_path());
    }

    std::filesystem::path folder_;
    const std::set<DWORD> before_ = notepad_processes();
};

// A type that no program is registered for, as ".log" is in a fresh wine prefix, opens in
// Notepad; a file that does not exist opens nowhere and gives the system's reason. One
// test, so that no other test's Notepad comes or goes while the processes are counted.
TEST_F(WindowsOpener, FileWithoutAnAssociatedProgramOpensInNotepadAndAMissingOneNowhere) {
    const platform::OpenRequest missing = platform::open_with_associated_app(folder_ / "app.log");
    ASSERT_TRUE(missing.failure.has_value());
    EXPECT_FALSE(missing.failure->empty());
    EXPECT_EQ(missing.opener, nullptr);
    EXPECT_EQ(notepad_processes(), before_);

    std::filesystem::create_directories(folder_);
    const std::filesystem::path file = folder_ / "app.music-data-editor-test";
    platform::save_file(file, "2026-01-01 00:00:00 [INFO] App started\r\n");
    const platform::OpenRequest shown = platform::open_with_associated_app(file);
    EXPECT_EQ(shown.failure, std::nullopt);
    EXPECT_EQ(shown.opener, nullptr);
    bool started = false;
    for (int i = 0; i < 100 && !started; ++i) {
        for (const DWORD id : notepad_processes()) started = started || !before_.count(id);
        if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(started) << "no new notepad.exe";
}

}  // namespace
