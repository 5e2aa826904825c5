#pragma once
// Reading, writing and backing up the data file.
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "document/file_fingerprint.h"
#include "json/value.h"

namespace platform {
class FileCopy;
}  // namespace platform

namespace document {

// The validation message for a file that is JSON but not a data document.
inline constexpr const char* INVALID_DOCUMENT_MESSAGE =
    "JSONフォーマットが不正です（{data_ver, data: []} 必須）";

// A data file's top-level object, and the fingerprint of the file it was read from
// (none when the file's identity could not be had before the read).
struct ReadDocument {
    json::Object document;
    std::optional<FileFingerprint> fingerprint;
};

// Reads, decodes (strict UTF-8), parses and validates a data file, and checks its songs
// (check_entries); only a regular file is read. The fingerprint's identity is taken before
// the read, and its hash from the bytes read. Throws FileError, json::DecodeError,
// json::ParseError, std::runtime_error with INVALID_DOCUMENT_MESSAGE, or DocumentCheckError.
ReadDocument read_document(const std::filesystem::path& path);

// The top-level object of read_document(), with the same errors.
json::Object read_json(const std::filesystem::path& path);

// Whether the file reads as JSON, checked without building its values. A whole copy of a
// data file does; a copy of one that a save left unfinished never does, as no start of a
// document that write_json writes is JSON.
bool reads_as_json(const std::filesystem::path& path);

// The document's text in the fixed layout (indentation 4, known keys first).
// Throws std::runtime_error "'key'" for the first missing known key, or for an entry
// that is not an object, before anything is written.
std::string document_text(const json::Value& data_ver, const std::vector<json::Value>& entries);

// The backup copy of the data file made before a save over it, beside it, named
// "music_data_backup_YYYYMMDD_HHMMSS.json" or the next free name of that second
// (backup_names.h), with the file's times and permission bits. It is made in two steps
// (platform::FileCopy): the copy starts when the save starts, and is finished (on the
// disk, named and logged) before the save's write can lose the old content, so that the
// disk writes it while the save lays out its text.
class Backup {
public:
    // Starts copying the data file at `path`; a failure is kept for finish().
    explicit Backup(const std::filesystem::path& path);
    ~Backup();
    Backup(const Backup&) = delete;
    Backup& operator=(const Backup&) = delete;

    // The backup's path once it is on the disk and named, none when the copy failed. The
    // first call does that and logs "[INFO] backup created: {path}" or "[ERROR] backup
    // failed: {error}"; later calls give the same. Never throws.
    const std::optional<std::filesystem::path>& finish();

private:
    std::unique_ptr<platform::FileCopy> copy_;
    std::string failure_;
    std::optional<std::filesystem::path> path_;
    bool finished_ = false;
};

// A backup made in one go: Backup(path).finish().
std::optional<std::filesystem::path> backup_json(const std::filesystem::path& path);

// What write_json did besides writing.
struct WrittenFile {
    // A copy of the old content in the program's folder, made for a write in place.
    std::optional<std::filesystem::path> copy;
    // The file as written; none when its identity could not be had afterwards.
    std::optional<FileFingerprint> fingerprint;
};

// The error of a write in place that failed after it had begun to change the file, which
// is left unfinished.
class UnfinishedFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes document_text() with the platform's line endings through platform::FileSaver:
// normally a new file renamed over the data file, so that a failure leaves the old content
// whole; in place where the data file must keep its identity or its folder takes no new
// file. Every entry is checked before the file is opened, and what was written is read
// back and checked as JSON (without building values) before it is committed: a replace
// that does not read back never reaches the data file.
//
// `backup`, the backup the caller started for this save, is finished before the write can
// lose the old content: in place before the file is emptied, else before the new file
// takes the data file's name, so that the disk writes it while the text is laid out.
//
// In place, the file is emptied before the new content goes in, so a copy of its old
// content must exist first: `backup`, or else a copy in the program's folder
// (backup_json_in_program_folder), which is returned. When neither exists, nothing is
// written and the error says so (NO_COPY_MESSAGE and the copy's error). The copy is whole
// when it reads as JSON; a copy of a file that a save left unfinished does not, and then
// the newest backup that reads (backups_newest_first) stands for the old content. A write
// in place that fails after the file was emptied throws UnfinishedFileError: the write's
// error, then unfinished_file_message().
// Throws the errors of document_text(), platform::FileError, json::DecodeError,
// json::ParseError, UnfinishedFileError or std::runtime_error.
WrittenFile write_json(const std::filesystem::path& path, const json::Value& data_ver,
                       const std::vector<json::Value>& entries, Backup* backup = nullptr);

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

// The line added to the error of a write in place that failed after the file was
// emptied: where the old content is, `whole_copy`, the newest copy that reads; without
// one, that none reads, and where `copy`, the copy of the file made for this write, is.
std::string unfinished_file_message(const std::optional<std::filesystem::path>& whole_copy,
                                    const std::filesystem::path& copy);

}  // namespace document
