#pragma once
// The data file tests' folder, log and entries, shared by the tests of every platform
// (data_file_test.cpp) and those of POSIX only (posix/data_file_posix_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "document/backup_names.h"
#include "document/song_entry.h"
#include "json/value.h"
#include "platform/file_read.h"
#include "support/program_files.h"
#include "temp_folder.h"

namespace data_file_test {

namespace fs = std::filesystem;

inline json::Value entry_with_id(std::int64_t song_id) {
    json::Object entry = document::default_entry();
    entry.set("song_id", song_id);
    return entry;
}

inline std::vector<std::string> keys_of(const json::Value& entry) {
    std::vector<std::string> keys;
    for (const json::Member member : entry.as_object()) keys.push_back(std::string(member.key));
    return keys;
}

class DataFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = make_temp_folder("data_file_test");
        support::set_program_dir(folder_);  // the activity log goes here
    }
    void TearDown() override {
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder_);
    }

    fs::path file(const std::string& name) const { return folder_ / name; }

    fs::path write_text(const std::string& name, const std::string& text) const {
        std::ofstream(file(name), std::ios::binary) << text;
        return file(name);
    }

    std::vector<fs::path> folder_entries() const {
        std::vector<fs::path> paths;
        for (const auto& item : fs::directory_iterator(folder_)) paths.push_back(item.path().filename());
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    std::string log_text() const {
        return fs::exists(support::log_file()) ? platform::read_file_bytes(support::log_file()) : "";
    }

    fs::path folder_;
};

// The backups named by `names` in `folder`, oldest first: by time stamp, then number.
inline std::vector<fs::path> backups_named(const fs::path& folder, const document::BackupNames& names) {
    std::vector<document::BackupFile> backups;
    for (const auto& item : fs::directory_iterator(folder)) {
        if (auto backup = names.of_name(folder, item.path().filename().string())) backups.push_back(*backup);
    }
    std::sort(backups.begin(), backups.end(), [](const auto& a, const auto& b) {
        return std::tie(a.stamp, a.number) < std::tie(b.stamp, b.number);
    });
    std::vector<fs::path> paths;
    for (const auto& backup : backups) paths.push_back(backup.path);
    return paths;
}

// The backups of `data_file` beside it, oldest first.
inline std::vector<fs::path> backups_beside(const fs::path& data_file) {
    return backups_named(data_file.parent_path(), document::BackupNames::beside(data_file));
}

// The backups of `data_file` in the program's folder, oldest first.
inline std::vector<fs::path> backups_in_program_folder(const fs::path& data_file) {
    return backups_named(support::program_dir(), document::BackupNames::in_program_folder(data_file));
}

}  // namespace data_file_test
