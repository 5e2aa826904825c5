#pragma once
// The settings file config.json in the program's directory.
#include <filesystem>
#include <optional>

#include "json/value.h"

namespace support {

// The parsed settings file: whatever JSON value it holds, or an empty object when it is
// missing or unreadable ("[WARN] config load failed: {error}" for the latter; anything but
// a regular file is unreadable). Never throws.
json::Value load_config();

// Saves `cfg` as the settings file (platform::save_file) in the layout with indentation 2.
// Never throws; a failure is logged as "[WARN] config save failed: {error}".
void save_config(const json::Value& cfg);

// Read-modify-write of the remembered data file: other members are kept in their order.
// Settings that are not an object count as empty and are replaced.
void remember_last_json(const std::filesystem::path& path);

// The remembered data file, when the settings hold a non-empty `last_json` text.
std::optional<std::filesystem::path> remembered_last_json();

// The same without a log line: unreadable settings remember nothing. For a look ahead
// whose reader reports nothing; the reader that reports reads them again.
std::optional<std::filesystem::path> remembered_last_json_silently();

}  // namespace support
