#pragma once
// The names of a data file's backup copies: making them, reading them back, and which
// copy is the newest.
//
// A copy beside the data file is named after the file's stem: music_data.json gets
// "music_data_backup_YYYYMMDD_HHMMSS.json", event_songs.json
// "event_songs_backup_YYYYMMDD_HHMMSS.json", and when that name is taken "…_2.json",
// "_3", …. So the backups of two data files in one folder never pass for each other's.
// A copy in the program's folder, which the data files of every folder share, also names
// the data file's folder, by 8 hexadecimal digits of a hash of its absolute path:
// "music_data_1a2b3c4d_backup_YYYYMMDD_HHMMSS.json".
//
// Newest means the latest time stamp in the name, and among copies of one second the
// highest number. The name is given when the copy is made, in the order the copies are
// made; the file's own modification time is the data file's, kept by the copy, so it
// tells when the content was written, not when it was backed up, and several copies of
// one content share it. A stamp that is no real date and time was not made by this
// program, and the name is not a backup's. A stamp after the present time was made while
// the clock was wrong: that copy ranks after all others rather than being passed over,
// as it may be the only one left that reads, but it does not outrank the copies that the
// present clock made.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace document {

struct BackupFile {
    std::filesystem::path path;
    std::string stamp;  // YYYYMMDD_HHMMSS
    int number = 1;

    // When the copy was made, as "YYYY-MM-DD HH:MM:SS".
    std::string shown_time() const;
};

// The names of one data file's copies in one folder.
class BackupNames {
public:
    // Of copies beside `data_file` (symbolic links followed).
    static BackupNames beside(const std::filesystem::path& data_file);
    // Of copies of `data_file` (symbolic links followed) in the program's folder.
    static BackupNames in_program_folder(const std::filesystem::path& data_file);

    // The name of the `number`th copy (1 for the first) made in the second `stamp`
    // (YYYYMMDD_HHMMSS).
    std::string name(std::string_view stamp, int number) const;
    // The copy that `file_name` names in `folder`, none when it is not such a name.
    std::optional<BackupFile> of_name(const std::filesystem::path& folder, std::string_view file_name) const;

private:
    explicit BackupNames(std::string start) : start_(std::move(start)) {}
    std::string start_;  // "{stem}_backup_" or "{stem}_{folder hash}_backup_", UTF-8
};

// The local time now as a stamp, YYYYMMDD_HHMMSS.
std::string stamp_now();

// The backups that may hold the content of the data file at `data_file`, newest first,
// the stamps after `now` last: those beside it (symbolic links followed) and those in
// `program_folder` (where they go when the data file's folder takes no copy). Only
// regular files count; a symbolic link is never followed. Folders that cannot be read
// give none.
std::vector<BackupFile> backups_newest_first(const std::filesystem::path& data_file,
                                             const std::filesystem::path& program_folder,
                                             const std::string& now = stamp_now());

}  // namespace document
