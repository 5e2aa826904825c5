// Reading and validating the data file, and writing it in the fixed layout.
#include "document/data_file.h"

#include <array>

#include "document/content_hash.h"
#include "document/document_check.h"
#include "document/entry_layout.h"
#include "document/song_entry.h"
#include "json/text.h"
#include "json/writer.h"
#include "platform/file_read.h"
#include "platform/file_save.h"
#include "platform/heap_prefault.h"
#include "platform/line_break.h"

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
    if (!document.is_object()) throw InvalidDocumentError();
    json::Object& object = document.as_object();
    const json::Value* data = object.find("data");
    if (!object.contains("data_ver") || data == nullptr || !data->is_array()) throw InvalidDocumentError();
    check_entries(data->as_array());
    std::optional<FileFingerprint> fingerprint;
    if (identity) fingerprint = FileFingerprint{*identity, hash.value(), taken_at};
    return {std::move(object), fingerprint};
}

json::Object read_json(const std::filesystem::path& path) { return read_document(path).document; }

bool is_broken_file_error(const std::exception& error) {
    return dynamic_cast<const json::DecodeError*>(&error) != nullptr ||
           dynamic_cast<const json::ParseError*>(&error) != nullptr ||
           dynamic_cast<const InvalidDocumentError*>(&error) != nullptr ||
           dynamic_cast<const DocumentCheckError*>(&error) != nullptr;
}

bool reads_as_data_document(const std::filesystem::path& path) {
    try {
        read_json(path);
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

void check_writable_entries(const std::vector<json::Value>& entries) {
    EntryLayouts layouts;
    for (std::size_t i = 0; i < entries.size(); ++i) require_known_keys(layouts.of(entry_object(entries, i)));
}

WrittenContent write_document(platform::FileSaver& file, const json::Value& data_ver,
                              const std::vector<json::Value>& entries) {
    WrittenContent written;
    ContentHash hash;
    json::LayoutWriter writer(
        INDENT_STEP, platform::LINE_BREAK,
        [&](std::string_view chunk) {
            file.write(chunk);
            hash.add(chunk);
            written.size += chunk.size();
        },
        WRITE_CHUNK_BYTES);
    DocumentWriter(writer).write(data_ver, entries);
    writer.flush();
    // Read back while the disk goes on writing.
    json::check_utf8_pieces([&file](char* buffer, std::size_t capacity) { return file.read_back(buffer, capacity); });
    written.hash = hash.value();
    return written;
}

void check_file_holds(const std::filesystem::path& path, const WrittenContent& written) {
    platform::InputFile file(path);
    std::vector<char> buffer(WRITE_CHUNK_BYTES);
    ContentHash hash;
    std::uint64_t size = 0;
    while (const std::size_t n = file.read_some(buffer.data(), buffer.size())) {
        hash.add({buffer.data(), n});
        size += n;
    }
    if (size != written.size || hash.value() != written.hash) throw std::runtime_error(NOT_AS_WRITTEN_MESSAGE);
}

void write_json(const std::filesystem::path& path, const json::Value& data_ver,
                const std::vector<json::Value>& entries) {
    // Every entry is checked before the file is opened: a save in place empties the data
    // file at its first chunk, and an entry that failed half-way would leave it torn.
    check_writable_entries(entries);
    platform::FileSaver file(path);
    const WrittenContent written = write_document(file, data_ver, entries);
    file.commit();
    if (file.in_place()) check_file_holds(path, written);
}

}  // namespace document
