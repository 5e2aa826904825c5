#pragma once
// The backup offered in place of a data file that was read and is broken (see
// is_broken_file_error): the newest backup of it that reads as a data document, read
// already, and the question that offers it. A file that could not be read is not
// broken, and gets no offer: what it holds is unknown, and may be newer than any backup.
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

// The newest of backups_newest_first(data_file, program_folder) that read_json reads
// (reads_as_data_document); none when no backup reads. A newer backup that does not
// read, such as the copy of a file that a save left unfinished, is passed over.
std::optional<OfferedBackup> newest_backup_that_reads(const std::filesystem::path& data_file,
                                                      const std::filesystem::path& program_folder);

// "最新のバックアップ {path}（{date time} の保存の直前の内容）を開きますか？": a backup
// holds the file as it was right before the save that made it.
std::string open_backup_question(const BackupFile& backup);

}  // namespace document
