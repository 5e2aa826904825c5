/*
 * Keeps the settings as one JSON file that is read again for each request, with no copy held
 * between calls. Reading throws inside, and the callers decide whether a failure is logged or
 * passed over in silence. An update loads the whole value, sets one member and writes everything
 * back.
 */
#include "support/settings.h"

#include "json/text.h"
#include "platform/file_read.h"
#include "platform/file_save.h"
#include "platform/line_break.h"
#include "platform/utf8_path.h"
#include "support/activity_log.h"
#include "support/program_files.h"

namespace support {

namespace {
// The parsed settings file, an empty object when it is missing. Throws when it cannot be
// read or parsed.
json::Value read_config() {
    const std::filesystem::path path = config_file();
    std::error_code ec;
    // With an error code the test does not throw; if it fails, the result is false and the
    // settings count as empty.
    if (!std::filesystem::exists(path, ec)) return json::Object();
    const std::string bytes = platform::read_file_bytes(path);
    json::check_utf8(bytes);
    return json::parse(bytes);
}

std::optional<std::filesystem::path> last_json_of(const json::Value& cfg) {
    // The file may hold an array or a number as its top value, so the type is tested before
    // as_object.
    if (!cfg.is_object()) return std::nullopt;
    const json::Value* last = cfg.as_object().find("last_json");
    if (!last || !last->is_string() || last->as_string().empty()) return std::nullopt;
    return platform::path_from_utf8(last->as_string());
}
}  // namespace

json::Value load_config() {
    try {
        return read_config();
    } catch (const std::exception& e) {
        log(std::string("[WARN] config load failed: ") + e.what());
        return json::Object();
    }
}

void save_config(const json::Value& cfg) {
    try {
        // The text is complete before save_file starts, so a failed serialization leaves the old
        // file alone.
        platform::save_file(config_file(), platform::to_platform_line_endings(json::serialize(cfg, 2)));
    } catch (const std::exception& e) {
        log(std::string("[WARN] config save failed: ") + e.what());
    }
}

void remember_last_json(const std::filesystem::path& path) {
    json::Value cfg = load_config();
    if (!cfg.is_object()) cfg = json::Object();
    cfg.as_object().set("last_json", json::Value(platform::utf8_from_path(path)));
    save_config(cfg);
}

std::optional<std::filesystem::path> remembered_last_json() { return last_json_of(load_config()); }

std::optional<std::filesystem::path> remembered_last_json_silently() {
    try {
        // Calls read_config directly because load_config would log the failure.
        return last_json_of(read_config());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace support
