// Finding the backup to offer for a data file that does not load.
#include "document/backup_offer.h"

#include "platform/utf8_path.h"

namespace document {

std::optional<OfferedBackup> newest_backup_that_reads(const std::filesystem::path& data_file,
                                                      const std::filesystem::path& program_folder) {
    for (BackupFile& backup : backups_newest_first(data_file, program_folder)) {
        try {
            json::Object document = read_json(backup.path);
            return OfferedBackup{std::move(backup), std::move(document)};
        } catch (const std::exception&) {
            // Not a whole data file: the next older one may be.
        }
    }
    return std::nullopt;
}

std::string open_backup_question(const BackupFile& backup) {
    return "最新のバックアップ " + platform::display_path(backup.path) + "（" + backup.shown_time() +
           " の保存の直前の内容）を開きますか？";
}

}  // namespace document
