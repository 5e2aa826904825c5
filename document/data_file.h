#pragma once
// Reading, writing and backing up the data file.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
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
// file. Every entry is checked before the file is opened.
//
// In place, the file is emptied before the new content goes in, so a whole copy of its old
// content must exist first: `backup`, the backup that backup_json made just before, or
// else a copy in the program's folder (backup_json_in_program_folder), which is returned.
// When neither exists, nothing is written and the error says so (NO_COPY_MESSAGE and the
// copy's error). A write in place that fails after the file was emptied throws the
// write's error followed by a line that says the file is unfinished and names the copy.
// Throws the errors of document_text(), platform::FileError, or std::runtime_error.
std::optional<std::filesystem::path> write_json(const std::filesystem::path& path, const json::Value& data_ver,
                                                const std::vector<json::Value>& entries,
                                                const std::optional<std::filesystem::path>& backup = std::nullopt);

// Copies the data file to "music_data_backup_YYYYMMDD_HHMMSS.json" beside it, keeping
// its times and permission bits, and logs the outcome. Gives the backup's path, none
// when the copy failed. Never throws.
std::optional<std::filesystem::path> backup_json(const std::filesystem::path& path);

// The same copy in the program's folder, beside the activity log: where the data file's
// own folder takes no new file. Logs the outcome as backup_json does, then throws the
// copy's error.
std::filesystem::path backup_json_in_program_folder(const std::filesystem::path& path);

// Said when a save in place finds no whole copy of the data file's old content.
inline constexpr const char* NO_COPY_MESSAGE =
    "元のファイルのバックアップをどこにも作成できないため、ファイルには何も書き込んでいません。";

// The status line after a save: "保存しました", and when the data file existed but no
// backup was made beside it, where the copy of its old content went (`copy`, from
// write_json) or that no backup was made.
std::string saved_status_text(bool file_existed, const std::optional<std::filesystem::path>& backup,
                              const std::optional<std::filesystem::path>& copy);

// The line added to the error of a write in place that failed after the file was emptied.
std::string unfinished_file_message(const std::filesystem::path& copy);

}  // namespace document
