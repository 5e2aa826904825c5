// The data file on POSIX: permission bits, owners and folders that take no new file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "child_process.h"
#include "data_file_fixture.h"
#include "document/backup.h"
#include "document/data_file.h"
#include "document/save_document.h"
#include "platform/file_read.h"
#include "platform/process_setup.h"

namespace {

using namespace data_file_test;

TEST_F(DataFileTest, FolderThatTakesNoNewFileGetsItsBackupBesideTheLogAndTheFileWrittenInPlace) {
    ::chmod(folder_.c_str(), 0777);  // the unprivileged subject writes the log and the copy here
    const fs::path locked = file("locked");
    fs::create_directory(locked);
    const fs::path path = locked / "music_data.json";
    const std::string old_text = "{\"data_ver\": 1, \"data\": []}";
    std::ofstream(path, std::ios::binary) << old_text;
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(path.c_str(), UNPRIVILEGED_ID, UNPRIVILEGED_ID), 0);
    }
    ::chmod(locked.c_str(), 0555);
    const std::vector<json::Value> entries{entry_with_id(7)};

    const std::string outcome = run_unprivileged([&] {
        const document::SaveResult result = document::save_document(path, json::Value(32), entries, {});
        return result.backup && result.backup->in_program_folder ? result.backup->path.string() : std::string("no copy");
    });
    ::chmod(locked.c_str(), 0755);

    const std::vector<fs::path> copies = backups_in_program_folder(path);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(outcome, copies[0].string());
    EXPECT_EQ(platform::read_file_bytes(copies[0]), old_text);
    EXPECT_EQ(platform::read_file_bytes(path), document::document_text(json::Value(32), entries));
    const std::string log = log_text();
    const std::size_t failed =
        log.find("[ERROR] backup failed: Permission denied: " + (locked / "music_data_backup_").string());
    EXPECT_NE(failed, std::string::npos) << log;
    EXPECT_NE(log.find("[INFO] backup created: " + copies[0].string(), failed), std::string::npos) << log;
    EXPECT_EQ(fs::directory_iterator(locked)->path(), path);
    EXPECT_EQ(std::distance(fs::directory_iterator(locked), fs::directory_iterator()), 1);
}

// Editors backing up one file at the same moment never meet: each copy takes a name of
// its own, and each holds the whole file.
TEST_F(DataFileTest, BackupsMadeAtOnceBySeveralProcessesEachKeepTheirName) {
    constexpr int EDITORS = 4;
    constexpr int BACKUPS_EACH = 5;
    std::vector<json::Value> entries;
    for (int i = 0; i < 300; ++i) entries.push_back(entry_with_id(i));
    const fs::path path = file("music_data.json");
    document::write_json(path, json::Value(32), entries);
    const std::string content = platform::read_file_bytes(path);
    // The editors wait on a pipe that closing lets them all past at once, right after a
    // second begins, so that most copies fall into one second.
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    std::vector<pid_t> editors;
    for (int e = 0; e < EDITORS; ++e) {
        const pid_t editor = ::fork();
        ASSERT_GE(editor, 0);
        if (editor == 0) {
            ::close(start[1]);
            char byte;
            [[maybe_unused]] const ssize_t ignored = ::read(start[0], &byte, 1);
            int made = 0;
            for (int b = 0; b < BACKUPS_EACH; ++b) made += document::backup_json(path).has_value();
            ::_exit(made == BACKUPS_EACH ? 0 : 1);
        }
        editors.push_back(editor);
    }
    ::close(start[0]);
    const auto now = std::chrono::system_clock::now();
    std::this_thread::sleep_until(std::chrono::ceil<std::chrono::seconds>(now) + std::chrono::milliseconds(10));
    ::close(start[1]);
    for (const pid_t editor : editors) {
        int status = 0;
        ::waitpid(editor, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    const std::vector<fs::path> backups = backups_beside(path);
    ASSERT_EQ(backups.size(), std::size_t{EDITORS * BACKUPS_EACH});
    for (const fs::path& backup : backups) EXPECT_EQ(platform::read_file_bytes(backup), content) << backup;
    EXPECT_GT(std::count_if(backups.begin(), backups.end(),
                            [](const fs::path& b) { return b.stem().string().ends_with("_2"); }),
              0);  // copies did meet in one second
}

// A save in place that fails once it has emptied the file names, as where the old content
// is, only a copy that reads as a data document: one that is JSON but no data document
// does not stand for the file.
TEST_F(DataFileTest, FailedSaveInPlaceNamesOnlyADataDocumentAsTheOldContent) {
    const fs::path path = write_text("music_data.json", "{\n    \"data_ver\": 2,\n    \"da");  // left by a killed save
    fs::create_hard_link(path, file("second_name.json"));
    const document::BackupNames names = document::BackupNames::beside(path);
    const fs::path whole = write_text(names.name("20240101_000000", 1), R"({"data_ver": 1, "data": []})");
    write_text(names.name("20240102_000000", 1), "[]");
    std::vector<json::Value> entries;
    for (int i = 0; i < 10; ++i) entries.push_back(entry_with_id(i));

    // The limit stops the write after 4096 bytes, more than the backup and the log take.
    const std::string outcome = run_in_child([&] {
        std::signal(SIGXFSZ, SIG_DFL);
        platform::prepare_process();
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        document::save_document(path, json::Value(32), entries, {});
        return std::string("saved");
    });

    const std::vector<fs::path> backups = backups_beside(path);
    ASSERT_EQ(backups.size(), 3u);
    EXPECT_EQ(outcome, "File too large: " + path.string() + "\n" + document::unfinished_file_message(whole, backups[2]));
}

TEST_F(DataFileTest, BackupCopiesBytesTimesAndPermissions) {
    const fs::path source = write_text("songs.json", "{\"data_ver\": 1, \"data\": []}");
    ::chmod(source.c_str(), 0640);
    const timespec times[2] = {{978307200, 0}, {1000000000, 123456789}};  // 2001-01-01, 2001-09-09
    ::utimensat(AT_FDCWD, source.c_str(), times, 0);

    document::backup_json(source);

    const auto backups = backups_beside(source);
    ASSERT_EQ(backups.size(), 1u);
    struct stat copy;  // before reading, which may update the access time
    ASSERT_EQ(::stat(backups[0].c_str(), &copy), 0);
    EXPECT_EQ(platform::read_file_bytes(backups[0]), platform::read_file_bytes(source));
    EXPECT_EQ(copy.st_mode & 07777, 0640u);
    EXPECT_EQ(copy.st_atim.tv_sec, 978307200);
    EXPECT_EQ(copy.st_mtim.tv_sec, 1000000000);
    EXPECT_EQ(copy.st_mtim.tv_nsec, 123456789);
    EXPECT_NE(log_text().find("[INFO] backup created: " + backups[0].string()), std::string::npos);
}

}  // namespace
