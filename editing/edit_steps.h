#pragma once
// The steps of the edit history: what each change did, kept so that it can be taken back
// and done again. A step holds what changed (members' old and new values, the entries
// added or removed, the entries a sort moved), never a copy of the document.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "document/song_id.h"
#include "editing/document_change.h"
#include "json/value.h"

namespace editing {

// One member of an entry as a commit changed it. No `before`: the commit added the member,
// at the end of the entry. No `after`: the commit removed it from the end of the entry
// (only a commit that takes back members an earlier commit of its run added does that).
struct MemberChange {
    std::string key;
    std::optional<json::Value> before;
    std::optional<json::Value> after;
};

// A commit of the form into the entry at `index`.
struct EntryEdit {
    std::size_t index = 0;
    std::vector<MemberChange> members;
};

// New songs: `count` entries stand from `index` on; they are held in `entries` while the
// step is undone.
struct EntryInsertion {
    std::size_t index = 0;
    std::size_t count = 0;
    std::vector<json::Value> entries;
};

// Delete: `entry` is held while the step is done.
struct EntryRemoval {
    std::size_t index = 0;
    json::Value entry;
};

// One entry that a sort moved: from its place before the sort to its place after it.
struct EntryMove {
    std::size_t from = 0;
    std::size_t to = 0;
};

// Sort: the entries that moved. Every other entry keeps its order among the others, and
// they fill the places the moved ones leave, so a sort that moves a few entries of a long
// document keeps only those few (the entries not moved are a longest run already in order).
struct EntryReordering {
    std::vector<EntryMove> moves;

    // The reordering that puts the entry at `before[i]` at place i, moving as few as it can.
    static EntryReordering of(const std::vector<std::size_t>& before);
};

struct EditStep {
    std::variant<EntryEdit, EntryInsertion, EntryRemoval, EntryReordering> change;
    // What the menu and the status line call it, such as "title の入力".
    std::string label;
    // The song ids whose rows carry the unsaved mark while the step lies between the
    // document as it is and as it was last loaded or saved; -1 for a deletion.
    std::set<document::SongId> marks;
    // What the step keeps in memory, roughly.
    std::size_t bytes = 0;
    // Tells the steps of one history apart: a run of typing grows only the step it made.
    std::uint64_t serial = 0;
};

// The member changes that turn `stored` into `merged`, in `merged`'s order; members
// written alike on both sides are no change. `merged` holds the members of `stored` in the
// same order, all of them and then the members it adds, or the first ones of them (the
// others are removed); throws std::logic_error otherwise.
std::vector<MemberChange> member_changes(const json::Object& stored, const json::Object& merged);

// Whether a member change changes nothing: its value before and after are the same.
bool changes_nothing(const MemberChange& change);

// Applies the step to `entries` (done) or takes it back (undone), and says what changed.
DocumentChange apply_step(EditStep& step, std::vector<json::Value>& entries);
DocumentChange revert_step(EditStep& step, std::vector<json::Value>& entries);

// What `value` keeps in memory, roughly: its own size and every block it owns.
std::size_t approximate_bytes(const json::Value& value);
// What the step keeps in memory, roughly, beside the document.
std::size_t approximate_bytes(const EditStep& step);

}  // namespace editing
