// Reading and validating the data file, and writing it in the fixed layout.
#include "document/data_file.h"

#include <array>

#include "document/backup_names.h"
#include "document/content_hash.h"
#include "document/entry_layout.h"
#include "document/song_entry.h"
#include "json/text.h"
#include "json/writer.h"
#include "platform/file_copy.h"
#include "platform/file_read.h"
#include "platform/file_save.h"
#include "platform/heap_prefault.h"
#include "platform/line_break.h"
#include "support/error_text.h"
#include "support/program_files.h"

namespace document {
namespace {

constexpr int INDENT_STEP = 4;
constexpr int ENTRY_LEVEL = 2;

// Generous for a typical entry, so that a whole text rarely has to grow.
constexpr std::size_t EXPECTED_ENTRY_BYTES = 2048;
// The piece of text handed to the file at a time while writing.
constexpr std::size_t WRITE_CHUNK_BYTES = 1 << 20;

const json::Object& entry_object(const std::vector<json::Value>& entries, std::size_t i) {
    if (!entries[i].is_object()) throw std::runtime_error("data[" + std::to_string(i) + "] is not an object");
    return entries[i].as_object();
}

// Throws "'key'" for the first known key, in KEY_ORDER order, that an entry lacks.
void require_known_keys(const EntryLayout& layout) {
    for (std::size_t i = 0; i < KNOWN_KEY_COUNT; ++i) {
        if (layout.known[i] == nullptr) throw std::runtime_error("'" + std::string(KEY_ORDER[i]) + "'");
    }
}

// Writes the document; an entry that fails throws before its text is started.
class DocumentWriter {
public:
    explicit DocumentWriter(json::LayoutWriter& writer) : writer_(writer) {
        // Each known member of an entry starts with the same text, and known keys need no
        // escapes: precompute it.
        const std::string indent(static_cast<std::size_t>((ENTRY_LEVEL + 1) * INDENT_STEP), ' ');
        for (std::size_t i = 0; i < KNOWN_KEY_COUNT; ++i) {
            std::string start(1, ',');
            start += writer.line_break();
            start += indent;
            start += '"';
            start += KEY_ORDER[i];
            start += "\": ";
            known_member_starts_[i] = std::move(start);
        }
    }

    void write(const json::Value& data_ver, const std::vector<json::Value>& entries) {
        writer_.open('{');
        writer_.start_item(1, true);
        writer_.write_key("data_ver");
        writer_.write_value(data_ver, 1);
        writer_.start_item(1, false);
        writer_.write_key("data");
        if (entries.empty()) {
            writer_.write_value(json::Array(), 1);
        } else {
            writer_.open('[');
            for (std::size_t i = 0; i < entries.size(); ++i) {
                const json::Object& entry = entry_object(entries, i);
                const EntryLayout layout = layouts_.of(entry);
                require_known_keys(layout);
                writer_.start_item(ENTRY_LEVEL, i == 0);
                write_entry(entry, layout);
            }
            writer_.close(']', 1);
        }
        writer_.close('}', 0);
    }

private:
    // The known keys in KEY_ORDER order, then the other keys in the entry's own order.
    void write_entry(const json::Object& entry, const EntryLayout& layout) {
        writer_.open('{');
        for (std::size_t i = 0; i < KNOWN_KEY_COUNT; ++i) {
            std::string_view start = known_member_starts_[i];
            if (i == 0) start.remove_prefix(1);  // no comma before the first member
            writer_.write_raw(start);
            writer_.write_value(*layout.known[i], ENTRY_LEVEL + 1);
        }
        for (std::size_t m = layout.first_other; m < entry.size(); ++m) {
            if (!layout.is_other_member(entry, m)) continue;  // a repeat of a known key is written once
            writer_.start_item(ENTRY_LEVEL + 1, false);
            writer_.write_key(entry.key(m));
            writer_.write_value(entry.value(m), ENTRY_LEVEL + 1);
        }
        writer_.close('}', ENTRY_LEVEL);
    }

    json::LayoutWriter& writer_;
    std::array<std::string, KNOWN_KEY_COUNT> known_member_starts_;
    EntryLayouts layouts_;
};

}  // namespace

ReadDocument read_document(const std::filesystem::path& path) {
    // Taken before the read: a change during the read then shows as a change.
    const std::int64_t taken_at = platform::file_time_now();
    const std::optional<platform::FileIdentity> identity = platform::file_identity(path);
    platform::InputFile file(path);
    platform::HeapPrefault prefault;
    ContentHash hash;
    json::Value document = json::parse_utf8_pieces(
        [&](char* buffer, std::size_t capacity) {
            const std::size_t n = file.read_some(buffer, capacity);
            hash.add({buffer, n});
            return n;
        },
        [&prefault] { prefault.keep_up(); });
    if (!document.is_object()) throw std::runtime_error(INVALID_DOCUMENT_MESSAGE);
    json::Object& object = document.as_object();
    const json::Value* data = object.find("data");
    if (!object.contains("data_ver") || data == nullptr || !data->is_array()) {
        throw std::runtime_error(INVALID_DOCUMENT_MESSAGE);
    }
    std::optional<FileFingerprint> fingerprint;
    if (identity) fingerprint = FileFingerprint{*identity, hash.value(), taken_at};
    return {std::move(object), fingerprint};
}

json::Object read_json(const std::filesystem::path& path) { return read_document(path).document; }

bool reads_as_json(const std::filesystem::path& path) {
    try {
        platform::InputFile file(path);
        json::check_utf8_pieces(
            [&file](char* buffer, std::size_t capacity) { return file.read_some(buffer, capacity); });
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::string document_text(const json::Value& data_ver, const std::vector<json::Value>& entries) {
    json::LayoutWriter writer(INDENT_STEP, "\n", 64 + entries.size() * EXPECTED_ENTRY_BYTES);
    DocumentWriter(writer).write(data_ver, entries);
    return writer.take();
}

namespace {

// The copy that holds the data file's old content whole: `made`, the copy just made for a
// write in place, when it reads; else, as the file was left unfinished, the newest backup
// that reads.
std::optional<std::filesystem::path> whole_copy_of(const std::filesystem::path& path,
                                                   const std::filesystem::path& made) {
    if (reads_as_json(made)) return made;
    for (const BackupFile& backup : backups_newest_first(path, support::program_dir())) {
        if (backup.path != made && reads_as_json(backup.path)) return backup.path;
    }
    return std::nullopt;
}

}  // namespace

WrittenFile write_json(const std::filesystem::path& path, const json::Value& data_ver,
                       const std::vector<json::Value>& entries, Backup* backup) {
    // Every entry is checked before the file is opened: a save in place empties the data
    // file at its first chunk, and an entry that failed half-way would leave it torn.
    EntryLayouts layouts;
    for (std::size_t i = 0; i < entries.size(); ++i) require_known_keys(layouts.of(entry_object(entries, i)));
    platform::FileSaver file(path);
    WrittenFile written;
    std::optional<std::filesystem::path> made;  // the copy of the old content, in place
    std::optional<std::filesystem::path> whole_copy;
    if (file.in_place()) {
        if (backup) made = backup->finish();
        if (!made) {
            try {
                made = written.copy = backup_json_in_program_folder(path);
            } catch (const std::exception& error) {
                throw std::runtime_error(std::string(NO_COPY_MESSAGE) + "\n" + support::error_text(error));
            }
        }
        whole_copy = whole_copy_of(path, *made);
    }
    // The text goes to the file in chunks, so that a large document is never held twice
    // and the disk can start writing while the rest is laid out; it is read back while the
    // disk goes on writing.
    ContentHash hash;
    try {
        json::LayoutWriter writer(
            INDENT_STEP, platform::LINE_BREAK,
            [&](std::string_view chunk) {
                file.write(chunk);
                hash.add(chunk);
            },
            WRITE_CHUNK_BYTES);
        DocumentWriter(writer).write(data_ver, entries);
        writer.flush();
        json::check_utf8_pieces(
            [&file](char* buffer, std::size_t capacity) { return file.read_back(buffer, capacity); });
        if (backup) backup->finish();  // before the old content leaves the data file's name
        file.commit();
    } catch (const std::exception& error) {
        if (!file.target_changed()) throw;
        throw UnfinishedFileError(support::error_text(error) + "\n" + unfinished_file_message(whole_copy, *made));
    }
    const std::int64_t taken_at = platform::file_time_now();
    if (const auto identity = platform::file_identity(path)) {
        written.fingerprint = FileFingerprint{*identity, hash.value(), taken_at};
    }
    return written;
}

}  // namespace document
