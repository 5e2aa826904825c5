#pragma once
// The backup offered in place of a data file that does not load: the newest backup of it
// that reads as a data file, read already, and the question that offers it.
#include <filesystem>
#include <optional>
#include <string>

#include "document/backup_names.h"
#include "document/data_file.h"

namespace document {

struct OfferedBackup {
    BackupFile backup;
    json::Object document;  // as read_json read it
};

// The newest of backups_newest_first(data_file, program_folder) that read_json reads;
// none when no backup reads. A newer backup that does not read, such as the copy of a
// file that a save left unfinished, is passed over.
std::optional<OfferedBackup> newest_backup_that_reads(const std::filesystem::path& data_file,
                                                      const std::filesystem::path& program_folder);

// "最新のバックアップ {path}（{date time}）を開きますか？"
std::string open_backup_question(const BackupFile& backup);

}  // namespace document
