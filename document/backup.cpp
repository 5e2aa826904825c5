// The time-stamped backup copy made before each save, beside the data file or, where its
// folder takes no new file, beside the activity log. A copy never replaces another: a
// second copy within one second gets the next free number.
#include "document/backup_names.h"
#include "document/data_file.h"

#include <functional>

#include "platform/file_copy.h"
#include "platform/local_time.h"
#include "platform/utf8_path.h"
#include "support/activity_log.h"
#include "support/error_text.h"
#include "support/program_files.h"

namespace document {
namespace {

std::function<std::string(int)> names_of_this_second() {
    return [stamp = platform::local_time_text("%Y%m%d_%H%M%S")](int number) { return backup_name(stamp, number); };
}

}  // namespace

Backup::Backup(const std::filesystem::path& path) {
    try {
        copy_ = std::make_unique<platform::FileCopy>(path, path.parent_path(), names_of_this_second());
    } catch (const std::exception& error) {
        failure_ = support::error_text(error);
    }
}

Backup::~Backup() = default;

const std::optional<std::filesystem::path>& Backup::finish() {
    if (finished_) return path_;
    finished_ = true;
    if (copy_) {
        try {
            path_ = copy_->name();
        } catch (const std::exception& error) {
            failure_ = support::error_text(error);
        }
        copy_.reset();
    }
    support::log(path_ ? "[INFO] backup created: " + platform::display_path(*path_)
                       : "[ERROR] backup failed: " + failure_);
    return path_;
}

std::optional<std::filesystem::path> backup_json(const std::filesystem::path& path) { return Backup(path).finish(); }

std::filesystem::path backup_json_in_program_folder(const std::filesystem::path& path) {
    try {
        platform::FileCopy copy(path, support::program_dir(), names_of_this_second());
        const std::filesystem::path backup = copy.name();
        support::log("[INFO] backup created: " + platform::display_path(backup));
        return backup;
    } catch (const std::exception& error) {
        support::log("[ERROR] backup failed: " + support::error_text(error));
        throw;
    }
}

std::string saved_status_text(bool file_existed, const std::optional<std::filesystem::path>& backup,
                              const std::optional<std::filesystem::path>& copy) {
    if (copy) {
        return "保存しました（データファイルのフォルダーにバックアップを作成できないため、" +
               platform::display_path(*copy) + " に作成しました）";
    }
    if (file_existed && !backup) return "保存しました（バックアップは作成できませんでした）";
    return "保存しました";
}

std::string unfinished_file_message(const std::optional<std::filesystem::path>& whole_copy,
                                    const std::filesystem::path& copy) {
    if (whole_copy) return "ファイルは書きかけのままです。元の内容は " + platform::display_path(*whole_copy) + " にあります。";
    return "ファイルは書きかけのままです。読み込めるバックアップはありません（書き込む前のファイルのコピー: " +
           platform::display_path(copy) + "）。";
}

}  // namespace document
