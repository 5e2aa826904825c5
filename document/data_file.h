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
// top-level object; only a regular file is read. Throws FileError, json::DecodeError,
// json::ParseError, or std::runtime_error with INVALID_DOCUMENT_MESSAGE.
json::Object read_json(const std::filesystem::path& path);

// The document's text in the fixed layout (indentation 4, known keys first).
// Throws std::runtime_error "'key'" for the first missing known key, or for an entry
// that is not an object, before anything is written.
std::string document_text(const json::Value& data_ver, const std::vector<json::Value>& entries);

// Writes document_text() with the platform's line endings through platform::FileSaver:
// normally a new file renamed over the data file, so that a failure leaves the old content
// whole; in place where the data file must keep its identity or its folder takes no new
// file. Every entry is checked before the file is opened. Throws the errors of
// document_text(), or platform::FileError.
void write_json(const std::filesystem::path& path, const json::Value& data_ver,
                const std::vector<json::Value>& entries);

// Copies the data file to "music_data_backup_YYYYMMDD_HHMMSS.json" beside it, keeping
// its times and permission bits, and logs the outcome. Never throws.
void backup_json(const std::filesystem::path& path);

}  // namespace document
