#pragma once
// The steps of the edit history: what each change did, kept so that it can be taken back
// and done again. A step holds what changed (members' old and new values, a removed
// entry, a permutation), never a copy of the document.
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "document/song_id.h"
#include "editing/document_change.h"
#include "json/value.h"

namespace editing {

// One member of an entry as a commit changed it; no `before` value: the commit added the
// member, at the end of the entry.
struct MemberChange {
    std::string key;
    std::optional<json::Value> before;
    json::Value after;
};

// A commit of the form into the entry at `index`.
struct EntryEdit {
    std::size_t index = 0;
    std::vector<MemberChange> members;
};

// New: `entry` is held while the step is undone.
struct EntryInsertion {
    std::size_t index = 0;
    json::Value entry;
};

// Delete: `entry` is held while the step is done.
struct EntryRemoval {
    std::size_t index = 0;
    json::Value entry;
};

// Sort: position i of the sorted entries holds the entry that stood at `before[i]`.
struct EntryReordering {
    std::vector<std::size_t> before;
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
};

// The member changes that turn `stored` into `merged`, in `merged`'s order; members
// written alike on both sides are no change. `merged` holds every member of `stored` in
// the same order, followed by the members it adds, as a merge of the form leaves it;
// throws std::logic_error otherwise.
std::vector<MemberChange> member_changes(const json::Object& stored, const json::Object& merged);

// Applies the step to `entries` (done) or takes it back (undone), and says what changed.
DocumentChange apply_step(EditStep& step, std::vector<json::Value>& entries);
DocumentChange revert_step(EditStep& step, std::vector<json::Value>& entries);

// What `value` keeps in memory, roughly: its own size and every block it owns.
std::size_t approximate_bytes(const json::Value& value);
// What the step keeps in memory, roughly, beside the document.
std::size_t approximate_bytes(const EditStep& step);

}  // namespace editing
