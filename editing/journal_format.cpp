// Writing and reading the header and the change records of a recovery journal.
#include "editing/journal_format.h"

#include <array>
#include <charconv>

#include "editing/journal_framing.h"
#include "editing/journal_steps.h"
#include "json/text.h"

namespace editing {
namespace {

// header_from_json() compares the header's "journal" member with this text, so a changed text
// would make it refuse every journal written before.
constexpr std::string_view FORMAT_NAME = "music data editor recovery journal";

struct KindName {
    RecordKind kind;
    std::string_view name;
    // Both directions go by this flag: record_json() writes a "step" member only when it is set,
    // and record_from_json() then demands one.
    bool names_step;
};
// The names are what lies in the files. Renaming one makes records already written unknown, and
// reading a journal ends at the first of them. A kind left out here cannot be written, as
// name_of() throws for it.
constexpr std::array<KindName, 8> KIND_NAMES = {{
    {RecordKind::added, "add", true},
    {RecordKind::grown, "grow", true},
    {RecordKind::dropped, "drop", false},
    {RecordKind::undone, "undo", false},
    {RecordKind::redone, "redo", false},
    {RecordKind::marked_unsaved, "unsaved", false},
    {RecordKind::earlier_done, "earlier_done", true},
    {RecordKind::earlier_undone, "earlier_undone", true},
}};

const KindName& name_of(RecordKind kind) {
    for (const KindName& entry : KIND_NAMES) {
        if (entry.kind == kind) return entry;
    }
    throw std::logic_error("a record kind without a name");
}

// Serializing as a JSON value adds the quotes and the escapes, so a path with a backslash or a
// quote in it still gives valid JSON.
std::string quoted(std::string_view text) { return json::serialize_one_line(json::Value(text)); }

json::Object object_of(std::string_view text) {
    json::Value value;
    try {
        json::check_utf8(text);
        value = json::parse(text);
    } catch (const std::exception& e) {
        // Whatever the check or the parser throws becomes a JournalFormatError, the one type
        // read_journal() catches to stop at a bad record and keep those before it.
        throw JournalFormatError(std::string("not JSON: ") + e.what());
    }
    if (!value.is_object()) throw JournalFormatError("a record is not an object");
    return std::move(value.as_object());
}

// The view points into `object`, so it must not outlive it; callers copy what they keep.
std::string_view text_member(const json::Object& object, std::string_view key) {
    const json::Value* value = object.find(key);
    if (value == nullptr || !value->is_string()) throw JournalFormatError("no text \"" + std::string(key) + "\"");
    return value->as_string();
}

std::uint64_t hash_member(const json::Object& object) {
    const std::string_view digits = text_member(object, "content_hash");
    std::uint64_t hash = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), hash, 16);
    // from_chars stops at the first character that is no hexadecimal digit, so the end must be
    // compared too: "12g4" would otherwise pass as 0x12. Empty text and values beyond 64 bits set
    // `error`.
    if (error != std::errc() || end != digits.data() + digits.size()) throw JournalFormatError("a bad content hash");
    return hash;
}

}  // namespace

std::string header_json(const JournalHeader& header) {
    std::string out = "{\"journal\": " + quoted(FORMAT_NAME) + ", \"version\": " + std::to_string(header.version);
    out += ", \"data_file\": " + (header.data_file ? quoted(*header.data_file) : std::string("null"));
    // Size and hash go with a data file only, and header_from_json() asks for them under the same
    // condition.
    if (header.data_file) {
        out += ", \"size\": " + std::to_string(header.size);
        out += ", \"content_hash\": " + quoted(hex_digits(header.content_hash));
    }
    out += ", \"started\": " + quoted(header.started) + "}";
    return out;
}

JournalHeader header_from_json(std::string_view text) {
    const json::Object object = object_of(text);
    if (text_member(object, "journal") != FORMAT_NAME) throw JournalFormatError("not a recovery journal");
    const json::Value* version = object.find("version");
    if (version == nullptr || !version->is_integer()) throw JournalFormatError("no version");
    JournalHeader header;
    // A version beyond int is another version all the same.
    header.version = version->is_int64() && version->as_int64() == JOURNAL_VERSION ? JOURNAL_VERSION : -1;
    // Another version may lay out its other members differently, so none is demanded. Its number
    // is not kept: version 2 comes back as -1, with the other fields at their defaults.
    if (header.version != JOURNAL_VERSION) return header;
    const json::Value* data_file = object.find("data_file");
    // A null data file is a document without one; a missing member is an error.
    if (data_file == nullptr || !(data_file->is_null() || data_file->is_string())) {
        throw JournalFormatError("no data file");
    }
    if (data_file->is_string()) {
        header.data_file = std::string(data_file->as_string());
        const json::Value* size = object.find("size");
        // The sign is checked before the cast, which would turn -1 into a huge size.
        if (size == nullptr || !size->is_int64() || size->as_int64() < 0) throw JournalFormatError("no size");
        header.size = static_cast<std::uint64_t>(size->as_int64());
        header.content_hash = hash_member(object);
    }
    header.started = std::string(text_member(object, "started"));
    return header;
}

bool is_change(RecordKind kind) { return kind != RecordKind::earlier_done && kind != RecordKind::earlier_undone; }

std::string record_json(RecordKind kind, std::string_view time, std::string_view step) {
    std::string out = "{\"do\": " + quoted(name_of(kind).name) + ", \"at\": " + quoted(time);
    if (name_of(kind).names_step) {
        out += ", \"step\": ";
        // The step goes in as it is, neither quoted nor checked, so it must already be JSON on one
        // line.
        out += step;
    }
    out += '}';
    return out;
}

JournalRecord record_from_json(std::string_view text) {
    const json::Object object = object_of(text);
    const std::string_view name = text_member(object, "do");
    JournalRecord record;
    const KindName* kind = nullptr;
    for (const KindName& entry : KIND_NAMES) {
        if (entry.name == name) kind = &entry;
    }
    // An unknown kind cannot be skipped, since later changes build on the earlier ones;
    // read_journal() ends at this record.
    if (kind == nullptr) throw JournalFormatError("an unknown record");
    record.kind = kind->kind;
    record.time = std::string(text_member(object, "at"));
    if (kind->names_step) {
        const json::Value* step = object.find("step");
        if (step == nullptr) throw JournalFormatError("a record without its step");
        // A record of a kind that names a step thus never comes back without one, and the replay
        // dereferences `step` without a test.
        record.step = step_from_json(*step);
    }
    return record;
}

}  // namespace editing
