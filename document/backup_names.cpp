// Making and reading the backup names, and listing the backups newest first.
#include "document/backup_names.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "platform/utf8_path.h"

namespace document {
namespace {

constexpr std::string_view PREFIX = "music_data_backup_";
constexpr std::string_view EXTENSION = ".json";
constexpr std::size_t STAMP_LENGTH = 15;  // YYYYMMDD_HHMMSS

bool all_digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_stamp(std::string_view text) {
    return text.size() == STAMP_LENGTH && text[8] == '_' && all_digits(text.substr(0, 8)) && all_digits(text.substr(9));
}

// The number after the stamp: "" for the first copy, "_2" and up for later ones.
std::optional<int> copy_number(std::string_view suffix) {
    if (suffix.empty()) return 1;
    if (suffix.front() != '_' || !all_digits(suffix.substr(1)) || suffix[1] == '0') return std::nullopt;
    int number = 0;
    const auto [end, error] = std::from_chars(suffix.data() + 1, suffix.data() + suffix.size(), number);
    if (error != std::errc() || end != suffix.data() + suffix.size() || number < 2) return std::nullopt;
    return number;
}

void add_backups_in(const std::filesystem::path& folder, std::vector<BackupFile>& backups) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (auto backup = backup_of_name(folder, platform::utf8_from_path(it->path().filename()))) {
            if (it->is_regular_file(error)) backups.push_back(std::move(*backup));
        }
    }
}

bool same_folder(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}

}  // namespace

std::string backup_name(std::string_view stamp, int number) {
    std::string name(PREFIX);
    name += stamp;
    if (number > 1) {
        name += '_';
        name += std::to_string(number);
    }
    name += EXTENSION;
    return name;
}

std::string BackupFile::shown_time() const {
    return stamp.substr(0, 4) + "-" + stamp.substr(4, 2) + "-" + stamp.substr(6, 2) + " " + stamp.substr(9, 2) + ":" +
           stamp.substr(11, 2) + ":" + stamp.substr(13, 2);
}

std::optional<BackupFile> backup_of_name(const std::filesystem::path& folder, std::string_view file_name) {
    if (!file_name.starts_with(PREFIX) || !file_name.ends_with(EXTENSION)) return std::nullopt;
    std::string_view rest = file_name.substr(PREFIX.size(), file_name.size() - PREFIX.size() - EXTENSION.size());
    if (rest.size() < STAMP_LENGTH || !is_stamp(rest.substr(0, STAMP_LENGTH))) return std::nullopt;
    const std::optional<int> number = copy_number(rest.substr(STAMP_LENGTH));
    if (!number) return std::nullopt;
    return BackupFile{folder / platform::path_from_utf8(std::string(file_name)),
                      std::string(rest.substr(0, STAMP_LENGTH)), *number};
}

std::vector<BackupFile> backups_newest_first(const std::filesystem::path& data_file,
                                             const std::filesystem::path& program_folder) {
    const std::filesystem::path beside = data_file.has_parent_path() ? data_file.parent_path() : ".";
    std::vector<BackupFile> backups;
    add_backups_in(beside, backups);
    if (!same_folder(beside, program_folder)) add_backups_in(program_folder, backups);
    // Stable: the copies beside the data file were listed first.
    std::stable_sort(backups.begin(), backups.end(), [](const BackupFile& a, const BackupFile& b) {
        return a.stamp != b.stamp ? a.stamp > b.stamp : a.number > b.number;
    });
    return backups;
}

}  // namespace document
