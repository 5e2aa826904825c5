#pragma once
// The names of the backup copies, "music_data_backup_YYYYMMDD_HHMMSS.json", and when that
// name is taken "music_data_backup_YYYYMMDD_HHMMSS_2.json", "_3", …: making them, reading
// them back, and which copy is the newest.
//
// Newest means the latest time stamp in the name, and among copies of one second the
// highest number. The name is given when the copy is made, in the order the copies are
// made; the file's own modification time is the data file's, kept by the copy, so it
// tells when the content was written, not when it was backed up, and several copies of
// one content share it.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace document {

// The backup name of the `number`th copy (1 for the first) made in the second `stamp`
// (YYYYMMDD_HHMMSS).
std::string backup_name(std::string_view stamp, int number);

struct BackupFile {
    std::filesystem::path path;
    std::string stamp;  // YYYYMMDD_HHMMSS
    int number = 1;

    // When the copy was made, as "YYYY-MM-DD HH:MM:SS".
    std::string shown_time() const;
};

// The backup that `file_name` names, none when it is not a backup name.
std::optional<BackupFile> backup_of_name(const std::filesystem::path& folder, std::string_view file_name);

// The backups that may hold the content of the data file at `data_file`, newest first:
// those beside it and those in `program_folder` (where they go when the data file's folder
// takes no new file). Of two with the same name, the one beside the data file comes first.
// Folders that cannot be read give none.
std::vector<BackupFile> backups_newest_first(const std::filesystem::path& data_file,
                                             const std::filesystem::path& program_folder);

}  // namespace document
