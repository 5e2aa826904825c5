// The time-stamped backup copy made before each save.
#include "document/data_file.h"
#include "platform/file_copy.h"
#include "platform/local_time.h"
#include "platform/utf8_path.h"
#include "support/activity_log.h"

namespace document {

void backup_json(const std::filesystem::path& path) {
    try {
        const std::filesystem::path backup =
            path.parent_path() / ("music_data_backup_" + platform::local_time_text("%Y%m%d_%H%M%S") + ".json");
        platform::copy_file_keeping_times(path, backup);
        support::log("[INFO] backup created: " + platform::display_path(backup));
    } catch (const std::exception& error) {
        support::log(std::string("[ERROR] backup failed: ") + error.what());
    } catch (...) {
        support::log("[ERROR] backup failed: unknown error");
    }
}

}  // namespace document
