// The data file on POSIX: permission bits, owners and folders that take no new file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "child_process.h"
#include "data_file_fixture.h"
#include "document/data_file.h"
#include "platform/file_read.h"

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
        const std::optional<fs::path> backup = document::backup_json(path);
        const std::optional<fs::path> copy = document::write_json(path, json::Value(32), entries, backup).copy;
        return backup ? std::string("backup beside the file") : copy ? copy->string() : std::string("no copy");
    });
    ::chmod(locked.c_str(), 0755);

    const std::vector<fs::path> copies = backups_in(folder_);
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

TEST_F(DataFileTest, BackupCopiesBytesTimesAndPermissions) {
    const fs::path source = write_text("songs.json", "{\"data_ver\": 1, \"data\": []}");
    ::chmod(source.c_str(), 0640);
    const timespec times[2] = {{978307200, 0}, {1000000000, 123456789}};  // 2001-01-01, 2001-09-09
    ::utimensat(AT_FDCWD, source.c_str(), times, 0);

    document::backup_json(source);

    const auto backups = backups_in(folder_);
    ASSERT_EQ(backups.size(), 1u);  // named after music_data whatever the file is called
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
