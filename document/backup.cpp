// The time-stamped backup copy made before each save, beside the data file or, where its
// folder takes no new file, beside the activity log.
#include "document/data_file.h"
#include "platform/file_copy.h"
#include "platform/local_time.h"
#include "platform/utf8_path.h"
#include "support/activity_log.h"
#include "support/error_text.h"
#include "support/program_files.h"

namespace document {
namespace {

// Copies the data file into `folder`, logging the outcome. Throws the copy's error.
std::filesystem::path backup_into(const std::filesystem::path& path, const std::filesystem::path& folder) {
    try {
        const std::filesystem::path backup =
            folder / ("music_data_backup_" + platform::local_time_text("%Y%m%d_%H%M%S") + ".json");
        platform::copy_file_keeping_times(path, backup);
        support::log("[INFO] backup created: " + platform::display_path(backup));
        return backup;
    } catch (const std::exception& error) {
        support::log("[ERROR] backup failed: " + support::error_text(error));
        throw;
    }
}

}  // namespace

std::optional<std::filesystem::path> backup_json(const std::filesystem::path& path) {
    try {
        return backup_into(path, path.parent_path());
    } catch (const std::exception&) {
        return std::nullopt;  // logged
    } catch (...) {
        support::log("[ERROR] backup failed: unknown error");
        return std::nullopt;
    }
}

std::filesystem::path backup_json_in_program_folder(const std::filesystem::path& path) {
    return backup_into(path, support::program_dir());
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

std::string unfinished_file_message(const std::filesystem::path& copy) {
    return "ファイルは書きかけのままです。元の内容は " + platform::display_path(copy) + " にあります。";
}

}  // namespace document
