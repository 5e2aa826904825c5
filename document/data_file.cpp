// Reading and validating the data file, and writing it in the fixed layout.
#include "document/data_file.h"

#include <array>

#include "document/json_text.h"
#include "document/json_writer.h"
#include "document/song_entry.h"

namespace document {
namespace {

// Generous for a typical entry, so that the output buffer rarely grows.
constexpr std::size_t EXPECTED_ENTRY_BYTES = 2048;

bool starts_in_key_order(const json::Object& entry) {
    const auto& members = entry.members();
    if (members.size() < KNOWN_KEY_COUNT) return false;
    for (std::size_t i = 0; i < KNOWN_KEY_COUNT; ++i) {
        if (members[i].key != KEY_ORDER[i]) return false;
    }
    return true;
}

// One entry at level 2: the known keys in KEY_ORDER order, then the other keys in the
// entry's own order. A missing known key throws before the file is touched.
void write_entry(json::LayoutWriter& writer, const json::Object& entry) {
    constexpr int LEVEL = 2;
    std::array<const json::Value*, KNOWN_KEY_COUNT> known{};
    const auto& members = entry.members();
    std::size_t first_other = 0;  // members before it are all known keys
    if (starts_in_key_order(entry)) {  // what this writer produced: no lookups needed
        for (std::size_t i = 0; i < KNOWN_KEY_COUNT; ++i) known[i] = &members[i].value;
        first_other = KNOWN_KEY_COUNT;
    } else {
        for (const json::Member& member : members) {
            const int index = known_key_index(member.key);
            if (index >= 0 && known[static_cast<std::size_t>(index)] == nullptr) known[static_cast<std::size_t>(index)] = &member.value;
        }
        for (std::size_t i = 0; i < KNOWN_KEY_COUNT; ++i) {
            if (known[i] == nullptr) throw std::runtime_error("'" + std::string(KEY_ORDER[i]) + "'");
        }
    }
    writer.open('{');
    for (std::size_t i = 0; i < KNOWN_KEY_COUNT; ++i) {
        writer.start_item(LEVEL + 1, i == 0);
        writer.write_key(KEY_ORDER[i]);
        writer.write_value(*known[i], LEVEL + 1);
    }
    for (std::size_t m = first_other; m < members.size(); ++m) {
        const json::Member& member = members[m];
        if (is_known_key(member.key)) continue;  // a repeat of a known key is not written twice
        writer.start_item(LEVEL + 1, false);
        writer.write_key(member.key);
        writer.write_value(member.value, LEVEL + 1);
    }
    writer.close('}', LEVEL);
}

}  // namespace

json::Object read_json(const std::filesystem::path& path) {
    const std::string bytes = read_file_bytes(path);
    json::check_utf8(bytes);
    json::Value document = json::parse(bytes);
    if (!document.is_object()) throw std::runtime_error(INVALID_DOCUMENT_MESSAGE);
    json::Object& object = document.as_object();
    const json::Value* data = object.find("data");
    if (!object.contains("data_ver") || data == nullptr || !data->is_array()) {
        throw std::runtime_error(INVALID_DOCUMENT_MESSAGE);
    }
    return std::move(object);
}

std::string document_text(const json::Value& data_ver, const std::vector<json::Value>& entries) {
    json::LayoutWriter writer(4, 64 + entries.size() * EXPECTED_ENTRY_BYTES);
    writer.open('{');
    writer.start_item(1, true);
    writer.write_key("data_ver");
    writer.write_value(data_ver, 1);
    writer.start_item(1, false);
    writer.write_key("data");
    if (entries.empty()) {
        writer.write_value(json::Array(), 1);
    } else {
        writer.open('[');
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (!entries[i].is_object()) {
                throw std::runtime_error("data[" + std::to_string(i) + "] is not an object");
            }
            writer.start_item(2, i == 0);
            write_entry(writer, entries[i].as_object());
        }
        writer.close(']', 1);
    }
    writer.close('}', 0);
    return writer.take();
}

std::string to_platform_line_endings(std::string text) {
#ifdef _WIN32
    std::string converted;
    converted.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') converted += '\r';
        converted += c;
    }
    return converted;
#else
    return text;
#endif
}

void write_json(const std::filesystem::path& path, const json::Value& data_ver,
                const std::vector<json::Value>& entries) {
    write_file_atomically(path, to_platform_line_endings(document_text(data_ver, entries)));
}

}  // namespace document
