// Making and reading the backup names, and listing the backups newest first.
#include "document/backup_names.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <system_error>
#include <tuple>

#include "document/content_hash.h"
#include "platform/file_error.h"
#include "platform/file_save.h"
#include "platform/local_time.h"
#include "platform/utf8_path.h"

namespace document {
namespace {

// Builds backup names from a fixed start, a time stamp and an optional number, and takes them
// apart again under the same rules, so that a folder listing can be reduced to one data file's
// copies. Both directions share the start held by BackupNames, which is derived from the data file
// after its links are followed. The listing scans the data file's folder and the program's folder,
// each with its own start, and sorts what it finds by the parsed stamp and number, not by file
// times.
constexpr std::string_view BACKUP_MARK = "_backup_";
constexpr std::string_view EXTENSION = ".json";
constexpr std::size_t STAMP_LENGTH = 15;  // YYYYMMDD_HHMMSS

bool all_digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The caller has checked that the range lies inside the text and holds digits only; for
// "20240229", start 4 and length 2 give 2.
int number_at(std::string_view text, std::size_t start, std::size_t length) {
    int number = 0;
    std::from_chars(text.data() + start, text.data() + start + length, number);
    return number;
}

// The month must be 1 to 12, as it indexes the table. 2000 is a leap year, 1900 is not.
int days_in_month(int year, int month) {
    constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : DAYS[month - 1];
}

// YYYYMMDD_HHMMSS of a real date and time.
bool is_stamp(std::string_view text) {
    // The length is tested first, which keeps the index and both substr calls within the text.
    if (text.size() != STAMP_LENGTH || text[8] != '_' || !all_digits(text.substr(0, 8)) || !all_digits(text.substr(9))) {
        return false;
    }
    const int year = number_at(text, 0, 4), month = number_at(text, 4, 2), day = number_at(text, 6, 2);
    // The month is tested before days_in_month uses it as an index. A stamp starting 20230229 is
    // refused, one starting 20240229 passes.
    return month >= 1 && month <= 12 && day >= 1 && day <= days_in_month(year, month) && number_at(text, 9, 2) < 24 &&
           number_at(text, 11, 2) < 60 && number_at(text, 13, 2) < 60;
}

// The number after the stamp: "" for the first copy, "_2" and up for later ones.
std::optional<int> copy_number(std::string_view suffix) {
    if (suffix.empty()) return 1;
    // all_digits is false for empty text, so a lone "_" stops before suffix[1] is read. A leading
    // zero is refused, so "_02" does not pass for "_2".
    if (suffix.front() != '_' || !all_digits(suffix.substr(1)) || suffix[1] == '0') return std::nullopt;
    int number = 0;
    const auto [end, error] = std::from_chars(suffix.data() + 1, suffix.data() + suffix.size(), number);
    // "_1" is refused because the first copy bears no number, and a number too large for int is
    // refused through error.
    if (error != std::errc() || end != suffix.data() + suffix.size() || number < 2) return std::nullopt;
    return number;
}

// The data file that a save writes; as given when its links cannot be followed.
std::filesystem::path followed(const std::filesystem::path& data_file) {
    try {
        return platform::saved_file(data_file);
    } catch (const platform::FileError&) {
        return data_file;
    }
}

std::filesystem::path folder_of(const std::filesystem::path& file) {
    // A bare file name has an empty parent path, which could not be listed as a folder.
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

std::string stem_of(const std::filesystem::path& file) { return platform::utf8_from_path(file.stem()); }

// 8 hexadecimal digits that tell the data file's folder from others.
std::string folder_hash(const std::filesystem::path& data_file) {
    std::error_code error;
    std::filesystem::path file = std::filesystem::absolute(data_file, error);
    if (error) file = data_file;
    ContentHash hash;
    // Normalized first, so that "/a/./b/x.json" and "/a/b/x.json" give the same digits.
    hash.add(platform::utf8_from_path(file.lexically_normal().parent_path()));
    // Eight digits for the low 32 bits of the hash, and the terminating null.
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(hash.value() & 0xFFFFFFFFu));
    return digits;
}

void add_backups_in(const std::filesystem::path& folder, const BackupNames& names, std::vector<BackupFile>& backups) {
    std::error_code error;
    // A folder that cannot be opened leaves error set and the loop does not start; a failed
    // increment ends it, keeping the backups found so far.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::optional<BackupFile> backup = names.of_name(folder, platform::utf8_from_path(it->path().filename()));
        // An entry whose status cannot be read is not regular and is skipped; the increment then
        // sets error anew, so the listing goes on.
        if (backup && it->symlink_status(error).type() == std::filesystem::file_type::regular) {
            backups.push_back(std::move(*backup));
        }
    }
}

}  // namespace

std::string BackupFile::shown_time() const {
    // Cuts at fixed positions, so the stamp must have its full 15 characters: "20240131_235905"
    // becomes "2024-01-31 23:59:05".
    return stamp.substr(0, 4) + "-" + stamp.substr(4, 2) + "-" + stamp.substr(6, 2) + " " + stamp.substr(9, 2) + ":" +
           stamp.substr(11, 2) + ":" + stamp.substr(13, 2);
}

BackupNames BackupNames::beside(const std::filesystem::path& data_file) {
    return BackupNames(stem_of(followed(data_file)) + std::string(BACKUP_MARK));
}

BackupNames BackupNames::in_program_folder(const std::filesystem::path& data_file) {
    // Followed once, so that the stem and the folder hash describe the same file.
    const std::filesystem::path file = followed(data_file);
    return BackupNames(stem_of(file) + "_" + folder_hash(file) + std::string(BACKUP_MARK));
}

std::string BackupNames::name(std::string_view stamp, int number) const {
    std::string name = start_;
    name += stamp;
    // Number 1 adds nothing, which copy_number reads back as 1; number 2 gives
    // "..._235905_2.json".
    if (number > 1) {
        name += '_';
        name += std::to_string(number);
    }
    name += EXTENSION;
    return name;
}

std::optional<BackupFile> BackupNames::of_name(const std::filesystem::path& folder, std::string_view file_name) const {
    if (!file_name.starts_with(start_) || !file_name.ends_with(EXTENSION)) return std::nullopt;
    // The start ends in "_", which the extension does not contain, so the two cannot overlap in a
    // matching name and the length cannot wrap below zero.
    const std::string_view rest =
        file_name.substr(start_.size(), file_name.size() - start_.size() - EXTENSION.size());
    if (rest.size() < STAMP_LENGTH || !is_stamp(rest.substr(0, STAMP_LENGTH))) return std::nullopt;
    const std::optional<int> number = copy_number(rest.substr(STAMP_LENGTH));
    if (!number) return std::nullopt;
    return BackupFile{folder / platform::path_from_utf8(file_name), std::string(rest.substr(0, STAMP_LENGTH)),
                      *number};
}

std::string stamp_now() { return platform::local_time_text("%Y%m%d_%H%M%S"); }

// Stamps have a fixed width, so comparing them as text compares times. With now at
// 20240601_120000, the order is 20240601_110000 number 2, then its number 1, then 20240701_000000,
// which lies in the future.
std::vector<BackupFile> backups_newest_first(const std::filesystem::path& data_file,
                                             const std::filesystem::path& program_folder, const std::string& now) {
    const std::filesystem::path file = followed(data_file);
    std::vector<BackupFile> backups;
    add_backups_in(folder_of(file), BackupNames::beside(file), backups);
    add_backups_in(program_folder, BackupNames::in_program_folder(file), backups);
    // Stable: of two copies with one stamp and number, the one beside the data file first.
    std::stable_sort(backups.begin(), backups.end(), [&now](const BackupFile& a, const BackupFile& b) {
        // Present before future, then newest first.
        return std::make_tuple(a.stamp <= now, a.stamp, a.number) > std::make_tuple(b.stamp <= now, b.stamp, b.number);
    });
    return backups;
}

}  // namespace document
