#pragma once
// Reading, writing and backing up the data file.
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "json/value.h"

namespace document {

// The validation message for a file that is JSON but not a data document.
inline constexpr const char* INVALID_DOCUMENT_MESSAGE =
    "JSONフォーマットが不正です（{data_ver, data: []} 必須）";

// Reads, decodes (strict UTF-8) and parses a JSON file, a piece at a time. Throws
// FileError, json::DecodeError or json::ParseError.
json::Value parse_json_file(const std::filesystem::path& path);

// Reads, decodes (strict UTF-8), parses and validates a data file and returns its
// top-level object. Throws FileError, json::DecodeError, json::ParseError, or
// std::runtime_error with INVALID_DOCUMENT_MESSAGE.
json::Object read_json(const std::filesystem::path& path);

// The document's text in the fixed layout (indentation 4, known keys first).
// Throws std::runtime_error "'key'" for the first missing known key, or for an entry
// that is not an object, before anything is written.
std::string document_text(const json::Value& data_ver, const std::vector<json::Value>& entries);

// Writes document_text() with the platform's line endings. The file is replaced
// atomically: a new file in the same folder is written, flushed and renamed over
// the data file, which keeps its permission bits. Throws platform::FileError on failure.
void write_json(const std::filesystem::path& path, const json::Value& data_ver,
                const std::vector<json::Value>& entries);

// Copies the data file to "music_data_backup_YYYYMMDD_HHMMSS.json" beside it, keeping
// its times and permission bits, and logs the outcome. Never throws.
void backup_json(const std::filesystem::path& path);

}  // namespace document
