#pragma once
// Reading and writing the data file.
#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "document/file_fingerprint.h"
#include "json/value.h"

namespace platform {
class FileSaver;
}  // namespace platform

namespace document {

// The validation message for a file that is JSON but not a data document.
inline constexpr const char* INVALID_DOCUMENT_MESSAGE =
    "JSONフォーマットが不正です（{data_ver, data: []} 必須）";

// The error of a file that is JSON but not a data document: INVALID_DOCUMENT_MESSAGE.
class InvalidDocumentError : public std::runtime_error {
public:
    InvalidDocumentError() : std::runtime_error(INVALID_DOCUMENT_MESSAGE) {}
};

// A data file's top-level object, and the fingerprint of the file it was read from
// (none when the file's identity could not be had before the read).
struct ReadDocument {
    json::Object document;
    std::optional<FileFingerprint> fingerprint;
};

// Reads, decodes (strict UTF-8), parses and validates a data file, and checks its songs
// (check_entries); only a regular file is read. The fingerprint's identity is taken before
// the read, and its hash from the bytes read. Throws FileError, json::DecodeError,
// json::ParseError, InvalidDocumentError or DocumentCheckError (and std::bad_alloc for a
// file too large to hold).
ReadDocument read_document(const std::filesystem::path& path);

// The top-level object of read_document(), with the same errors.
json::Object read_json(const std::filesystem::path& path);

// Whether an error of read_document() says that the file was read and is broken: not
// UTF-8, not JSON, not a data document, or songs that do not check (DocumentCheckError).
// A file that could not be read (FileError) or
// held (out of memory) is not broken: what it holds is unknown.
bool is_broken_file_error(const std::exception& error);

// Whether read_json() reads the file: the one test of a whole copy of a data file. A copy
// of a file that a save left unfinished never passes it, as no start of a document that
// write_json writes is JSON.
bool reads_as_data_document(const std::filesystem::path& path);

// The document's text in the fixed layout (indentation 4, known keys first).
// Throws std::runtime_error "'key'" for the first missing known key, or for an entry
// that is not an object, before anything is written.
std::string document_text(const json::Value& data_ver, const std::vector<json::Value>& entries);

// Throws what document_text() would throw for these entries, without laying them out.
void check_writable_entries(const std::vector<json::Value>& entries);

// What went into a file: its length and its ContentHash.
struct WrittenContent {
    std::uint64_t size = 0;
    std::uint64_t hash = 0;
};

// Writes document_text() with the platform's line endings into `file`, in chunks as it
// is laid out, so that a large document is never held twice and the disk starts writing
// while the rest is laid out; then reads it back through `file` and checks it as JSON
// (without building values), before the caller commits it. Call check_writable_entries() first:
// an entry that fails here leaves the file part-written. Throws the errors of
// document_text(), platform::FileError, json::DecodeError or json::ParseError.
WrittenContent write_document(platform::FileSaver& file, const json::Value& data_ver,
                              const std::vector<json::Value>& entries);

// Said when a file written in place does not hold what was written.
inline constexpr const char* NOT_AS_WRITTEN_MESSAGE =
    "書き込んだ後のファイルが、書き込んだ内容と一致しません（保存中に別のプログラムがファイルに書き込んだ可能性があります）";

// Reads the file at `path` whole and throws std::runtime_error NOT_AS_WRITTEN_MESSAGE
// unless it holds exactly `written`: the check of a write in place, which another
// program writing into the file at the same time would have spoilt.
void check_file_holds(const std::filesystem::path& path, const WrittenContent& written);

// Writes the document over `path` through platform::FileSaver: a new file renamed over
// the data file, so that a failure leaves the old content whole, or in place where the
// data file must keep its identity or its folder takes no new file, then checked with
// check_file_holds(). Every entry is checked before the file is opened. Makes no backup
// and asks nothing: the editor's Save is save_document() (save_document.h).
// Throws the errors of check_writable_entries(), write_document() and check_file_holds().
void write_json(const std::filesystem::path& path, const json::Value& data_ver,
                const std::vector<json::Value>& entries);

}  // namespace document
