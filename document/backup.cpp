// The backup copy made before a save, beside the data file or in the program's folder.
#include "document/backup.h"

#include <functional>

#include "document/backup_names.h"
#include "platform/file_copy.h"
#include "platform/file_save.h"
#include "platform/utf8_path.h"
#include "support/activity_log.h"
#include "support/error_text.h"
#include "support/program_files.h"

namespace document {
namespace {

// The names a copy tries: those of this second, the first copy's and then the next free
// numbers.
std::function<std::string(int)> names_of_this_second(BackupNames names) {
    // The stamp is taken once, when this function is built, so a copy that finds its name taken
    // moves on to the next number and not to a later second.
    return [names = std::move(names), stamp = stamp_now()](int number) { return names.name(stamp, number); };
}

void log_failure(const std::exception& error) { support::log("[ERROR] backup failed: " + support::error_text(error)); }

}  // namespace

Backup::Backup(const std::filesystem::path& path) : file_(path) {
    try {
        // Until this succeeds file_ holds the path as given, which leaves the fallback a path to
        // work with when links cannot be followed.
        file_ = platform::saved_file(path);
        copy_ = std::make_unique<platform::FileCopy>(file_, file_.parent_path(),
                                                     names_of_this_second(BackupNames::beside(file_)));
        return;
    } catch (const std::exception& error) {
        log_failure(error);
    }
    start_in_program_folder();
}

Backup::~Backup() = default;

void Backup::start_in_program_folder() {
    // Set before the attempt, so that finish() does not try this folder a second time, whether the
    // copy fails now or later.
    copy_in_program_folder_ = true;
    try {
        copy_ = std::make_unique<platform::FileCopy>(file_, support::program_dir(),
                                                     names_of_this_second(BackupNames::in_program_folder(file_)));
    } catch (const std::exception& error) {
        log_failure(error);
    }
}

const std::optional<MadeBackup>& Backup::finish() {
    if (finished_) return made_;
    finished_ = true;
    // Runs at most twice: a copy beside the file that fails here may be replaced by one in the
    // program's folder, which the next round finishes. A null copy_ ends it.
    while (copy_) {
        try {
            made_ = MadeBackup{copy_->name(), copy_in_program_folder_};
            copy_.reset();
            support::log("[INFO] backup created: " + platform::display_path(made_->path));
        } catch (const std::exception& error) {
            // Dropped before the fallback starts; otherwise, if no new copy could start, the loop
            // would take up the failed one again.
            copy_.reset();
            log_failure(error);
            if (!copy_in_program_folder_) start_in_program_folder();
        }
    }
    return made_;
}

std::optional<std::filesystem::path> backup_json(const std::filesystem::path& path) {
    Backup backup(path);
    const std::optional<MadeBackup>& made = backup.finish();
    // The path is copied out here, as made refers into backup, which is destroyed on return.
    return made ? std::optional(made->path) : std::nullopt;
}

}  // namespace document
