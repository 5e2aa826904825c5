// Writing the steps of the history as JSON text and reading them back.
#include "editing/journal_steps.h"

#include <set>

#include "json/text.h"

namespace editing {
namespace {

void add_text(std::string& out, std::string_view text) { out += json::serialize_one_line(json::Value(text)); }

void add_index(std::string& out, std::size_t index) { out += std::to_string(index); }

// `"name": ` after the opening brace or a previous member.
void add_key(std::string& out, std::string_view name) {
    // The last character tells whether a member came before, so `out` must not be empty and must
    // end either in the opening brace or in a complete value.
    if (out.back() != '{') out += ", ";
    add_text(out, name);
    out += ": ";
}

// The visitor for a step's change, with one overload for each kind of change. It appends the
// members to the object step_json() has opened and leaves that object open for the label and the
// marks. It holds references only, so it serves just for the visit.
struct ChangeJson {
    std::string& out;
    const std::vector<json::Value>& entries;

    void operator()(const EntryEdit& edit) const {
        add_key(out, "kind");
        add_text(out, "edit");
        add_key(out, "index");
        add_index(out, edit.index);
        add_key(out, "members");
        out += '[';
        for (const MemberChange& member : edit.members) {
            // An opening bracket at the end means that this is the first element. Later ones
            // follow a closing brace and need the comma.
            if (out.back() != '[') out += ", ";
            out += '{';
            add_key(out, "key");
            add_text(out, member.key);
            // A value that is absent leaves its key out, while a JSON null is written as null, so
            // the two stay apart when optional_member() reads them back.
            if (member.before) {
                add_key(out, "before");
                out += json::serialize_one_line(*member.before);
            }
            if (member.after) {
                add_key(out, "after");
                out += json::serialize_one_line(*member.after);
            }
            out += '}';
        }
        out += ']';
    }
    void operator()(const EntryInsertion& insertion) const {
        add_key(out, "kind");
        add_text(out, "insert");
        add_key(out, "index");
        add_index(out, insertion.index);
        add_key(out, "entries");
        out += '[';
        // The inserted entries are taken from the document, not from the step, so `entries` must
        // be the document with the insertion in place. With index 3 and count 2, entries 3 and 4
        // are written; at() throws if the range runs past the end.
        for (std::size_t i = insertion.index; i < insertion.index + insertion.count; ++i) {
            if (out.back() != '[') out += ", ";
            out += json::serialize_one_line(entries.at(i));
        }
        out += ']';
    }
    void operator()(const EntryRemoval& removal) const {
        add_key(out, "kind");
        add_text(out, "remove");
        add_key(out, "index");
        add_index(out, removal.index);
        add_key(out, "entry");
        out += json::serialize_one_line(removal.entry);
    }
    void operator()(const EntryReordering& reordering) const {
        add_key(out, "kind");
        add_text(out, "reorder");
        add_key(out, "moves");
        out += '[';
        // Each move is a pair, from first and then to, in the order of the list: a move from 2 to
        // 5 is written as [2, 5].
        for (const EntryMove& move : reordering.moves) {
            if (out.back() != '[') out += ", ";
            out += '[';
            add_index(out, move.from);
            out += ", ";
            add_index(out, move.to);
            out += ']';
        }
        out += ']';
    }
};

// Being noreturn, it lets the code after a failed check rely on what was checked: member_of()
// dereferences its pointer right after, and song_id_from() ends with this call instead of a
// return.
[[noreturn]] void not_a_step(const std::string& what) { throw JournalFormatError("not a step: " + what); }

const json::Value& member_of(const json::Object& object, std::string_view key) {
    const json::Value* value = object.find(key);
    if (value == nullptr) not_a_step("no \"" + std::string(key) + "\"");
    return *value;
}

const json::Array& array_of(const json::Object& object, std::string_view key) {
    const json::Value& value = member_of(object, key);
    if (!value.is_array()) not_a_step("\"" + std::string(key) + "\" is not an array");
    return value.as_array();
}

// Refuses negative numbers, fractions and integers beyond 64 bits. Whether the index lies within
// the document is not known here; the replay tests the step against the model before applying it.
std::size_t index_in(const json::Value& value) {
    if (!value.is_int64() || value.as_int64() < 0) not_a_step("an index is not a whole number from 0");
    return static_cast<std::size_t>(value.as_int64());
}

std::optional<json::Value> optional_member(const json::Object& object, std::string_view key) {
    const json::Value* value = object.find(key);
    return value != nullptr ? std::optional<json::Value>(*value) : std::nullopt;
}

EntryEdit edit_from(const json::Object& object) {
    EntryEdit edit;
    edit.index = index_in(member_of(object, "index"));
    std::set<std::string> keys;
    for (const json::Value& item : array_of(object, "members")) {
        if (!item.is_object()) not_a_step("a member change is not an object");
        const json::Value& key = member_of(item.as_object(), "key");
        if (!key.is_string()) not_a_step("a member's key is not a text");
        MemberChange member{std::string(key.as_string()), optional_member(item.as_object(), "before"),
                            optional_member(item.as_object(), "after")};
        // A change with neither value would say nothing about the member, so it is refused.
        if (!member.before && !member.after) not_a_step("a member change without values");
        // The set takes a copy of the key, because `member` is moved into the edit just after. A
        // key named twice would leave it open which of its values counts.
        if (!keys.insert(member.key).second) not_a_step("a member changed twice");
        edit.members.push_back(std::move(member));
    }
    return edit;
}

EntryInsertion insertion_from(const json::Object& object) {
    EntryInsertion insertion;
    insertion.index = index_in(member_of(object, "index"));
    // Unlike writing, reading has no document to take the entries from, so the step carries them
    // itself. The count comes from the array and is not a member of the JSON, so the two cannot
    // disagree.
    insertion.entries = array_of(object, "entries");
    insertion.count = insertion.entries.size();
    if (insertion.count == 0) not_a_step("an insertion of nothing");
    return insertion;
}

EntryReordering reordering_from(const json::Object& object) {
    EntryReordering reordering;
    for (const json::Value& item : array_of(object, "moves")) {
        if (!item.is_array() || item.as_array().size() != 2) not_a_step("a move is not a pair");
        // The order of the pair must match the one ChangeJson writes. An empty list of moves is
        // accepted here.
        reordering.moves.push_back({index_in(item.as_array()[0]), index_in(item.as_array()[1])});
    }
    return reordering;
}

// Marks are bare JSON integers of any size: those beyond 64 bits arrive as big integers and are
// converted from their decimal digits, not rounded or refused.
document::SongId song_id_from(const json::Value& value) {
    if (value.is_int64()) return document::SongId(value.as_int64());
    if (value.is_big_integer()) return document::SongId::from_decimal(value.as_big_integer().digits);
    not_a_step("a mark is not an integer");
}

}  // namespace

// `entries` is read for an insertion only; the other kinds of change carry in the step all that is
// written.
std::string step_json(const EditStep& step, const std::vector<json::Value>& entries) {
    std::string out = "{";
    std::visit(ChangeJson{out, entries}, step.change);
    add_key(out, "label");
    add_text(out, step.label);
    add_key(out, "marks");
    out += '[';
    for (const document::SongId& mark : step.marks) {
        if (out.back() != '[') out += ", ";
        out += mark.text();
    }
    out += "]}";
    return out;
}

EditStep step_from_json(const json::Value& value) {
    if (!value.is_object()) not_a_step("not an object");
    const json::Object& object = value.as_object();
    EditStep step;
    const json::Value& kind = member_of(object, "kind");
    // A kind that is not a text becomes an empty name, which matches no branch and ends in the
    // "unknown kind" error.
    const std::string_view name = kind.is_string() ? kind.as_string() : std::string_view();
    if (name == "edit") {
        step.change = edit_from(object);
    } else if (name == "insert") {
        step.change = insertion_from(object);
    } else if (name == "remove") {
        // The removed entry may be any JSON value; unlike a member change, it is not required to
        // be an object.
        step.change = EntryRemoval{index_in(member_of(object, "index")), member_of(object, "entry")};
    } else if (name == "reorder") {
        step.change = reordering_from(object);
    } else {
        not_a_step("unknown kind");
    }
    // Label and marks are demanded for every kind of step. step_json() writes both even when there
    // are no marks, so a missing member means the text did not come from it.
    const json::Value& label = member_of(object, "label");
    if (!label.is_string()) not_a_step("the label is not a text");
    step.label = std::string(label.as_string());
    for (const json::Value& mark : array_of(object, "marks")) step.marks.insert(song_id_from(mark));
    return step;
}

}  // namespace editing
