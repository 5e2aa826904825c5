/*
 * Works out what a change does to the entries and carries it out forwards or backwards.
 * member_changes and EntryReordering::of turn a merge or a sort into the small records that a step
 * keeps; apply_step and revert_step pick the matching overload of Apply or Revert through
 * std::visit. Inserted and removed entries are moved between the document and the step, so each
 * entry is held by one of them at a time. For that reason apply and revert must alternate on a
 * step, with the entries as the step last left them. Nothing is kept here between calls.
 */
#include "editing/edit_steps.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace editing {
namespace {

// A missing key means that the step does not fit the entry, so it throws instead of returning a
// place.
std::size_t member_index(const json::Object& entry, std::string_view key) {
    for (std::size_t i = 0; i < entry.size(); ++i) {
        if (entry.key(i) == key) return i;
    }
    throw std::logic_error("no member " + std::string(key));
}

// No value means that the member is absent, so it is erased; a JSON null is a value and is set
// like any other.
void set_member(json::Object& entry, const std::string& key, const std::optional<json::Value>& value) {
    if (value)
        entry.set(key, *value);
    else
        entry.erase(member_index(entry, key));
}

void insert_entries(std::vector<json::Value>& entries, std::size_t index, std::vector<json::Value>& held) {
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(index), std::make_move_iterator(held.begin()),
                   std::make_move_iterator(held.end()));
    // A fresh vector also gives up the capacity, which clear() would keep and StepBytes would
    // count.
    held = std::vector<json::Value>();  // a done step holds nothing
}

// The entries are moved out before the erase destroys their places. `index` + `count` must not
// pass the end of the list.
void remove_entries(std::vector<json::Value>& entries, std::size_t index, std::size_t count,
                    std::vector<json::Value>& held) {
    const auto first = entries.begin() + static_cast<std::ptrdiff_t>(index);
    const auto last = first + static_cast<std::ptrdiff_t>(count);
    held.assign(std::make_move_iterator(first), std::make_move_iterator(last));
    entries.erase(first, last);
}

// Moves the entries of `moves` from their `from` places to their `to` places; the others
// fill the places left, in their order. Returns, for each new place, the old place.
std::vector<std::size_t> move_entries(std::vector<json::Value>& entries, const std::vector<EntryMove>& moves,
                                      bool backwards) {
    const std::size_t n = entries.size();
    constexpr std::size_t NONE = static_cast<std::size_t>(-1);
    // NONE marks the new places that no move has claimed; the second loop fills them with the
    // entries that stay.
    std::vector<std::size_t> before(n, NONE);
    std::vector<bool> moved(n, false);
    for (const EntryMove& move : moves) {
        // Going back swaps the two ends of each move. One move from 0 to 2 among three entries
        // gives {1, 2, 0} forwards and {2, 0, 1} backwards.
        const std::size_t from = backwards ? move.to : move.from;
        const std::size_t to = backwards ? move.from : move.to;
        before[to] = from;
        moved[from] = true;
    }
    std::size_t stayer = 0;
    for (std::size_t& from : before) {
        // There are as many free places as entries that stay, as long as no two moves share a
        // `from` or a `to`, so this search ends within the list.
        if (from != NONE) continue;
        while (moved[stayer]) ++stayer;
        from = stayer++;
    }
    std::vector<json::Value> reordered;
    reordered.reserve(n);
    // Each old place occurs once in `before`, so no entry is taken after it was moved away.
    for (const std::size_t from : before) reordered.push_back(std::move(entries[from]));
    entries = std::move(reordered);
    return before;
}

struct Apply {
    std::vector<json::Value>& entries;

    DocumentChange operator()(EntryEdit& edit) const {
        json::Object& entry = entries[edit.index].as_object();
        for (const MemberChange& member : edit.members) set_member(entry, member.key, member.after);
        return DocumentChange::edited(edit.index);
    }
    DocumentChange operator()(EntryInsertion& insertion) const {
        insert_entries(entries, insertion.index, insertion.entries);
        // The count comes from its own field, because the step's list has just been emptied.
        return DocumentChange::inserted(insertion.index, insertion.count);
    }
    DocumentChange operator()(EntryRemoval& removal) const {
        std::vector<json::Value> held;
        remove_entries(entries, removal.index, 1, held);
        // The removed entry moves into the step, which needs it whole to put it back.
        removal.entry = std::move(held.front());
        return DocumentChange::removed(removal.index);
    }
    DocumentChange operator()(EntryReordering& reordering) const {
        return DocumentChange::reordered(move_entries(entries, reordering.moves, false));
    }
};

// Members are put back in the reverse order of their change: the members a commit added
// stand at the end of the entry, last added last, and those it removed stood there.
struct Revert {
    std::vector<json::Value>& entries;

    DocumentChange operator()(EntryEdit& edit) const {
        json::Object& entry = entries[edit.index].as_object();
        for (auto member = edit.members.rbegin(); member != edit.members.rend(); ++member) {
            set_member(entry, member->key, member->before);
        }
        return DocumentChange::edited(edit.index);
    }
    DocumentChange operator()(EntryInsertion& insertion) const {
        // The entries return to the step so that redo can insert them again.
        remove_entries(entries, insertion.index, insertion.count, insertion.entries);
        return DocumentChange::removed(insertion.index, insertion.count);
    }
    DocumentChange operator()(EntryRemoval& removal) const {
        std::vector<json::Value> held;
        // After this the step's entry is moved from; applying the step again fills it.
        held.push_back(std::move(removal.entry));
        insert_entries(entries, removal.index, held);
        return DocumentChange::inserted(removal.index);
    }
    DocumentChange operator()(EntryReordering& reordering) const {
        return DocumentChange::reordered(move_entries(entries, reordering.moves, true));
    }
};

// Counts what a step holds beyond its own size. A done insertion costs next to nothing, since its
// entries are in the document, while a done removal costs its whole entry.
struct StepBytes {
    std::size_t operator()(const EntryEdit& edit) const {
        std::size_t bytes = edit.members.capacity() * sizeof(MemberChange);
        for (const MemberChange& member : edit.members) {
            bytes += member.key.capacity();
            if (member.before) bytes += approximate_bytes(*member.before);
            if (member.after) bytes += approximate_bytes(*member.after);
        }
        return bytes;
    }
    std::size_t operator()(const EntryInsertion& insertion) const {
        std::size_t bytes = insertion.entries.capacity() * sizeof(json::Value);
        for (const json::Value& entry : insertion.entries) bytes += approximate_bytes(entry);
        return bytes;
    }
    std::size_t operator()(const EntryRemoval& removal) const { return approximate_bytes(removal.entry); }
    std::size_t operator()(const EntryReordering& reordering) const {
        return reordering.moves.capacity() * sizeof(EntryMove);
    }
};

// What a set node costs beside its element, roughly.
constexpr std::size_t SET_NODE_BYTES = 32;

// Two absent values are the same; an absent one and a present one are not, even if that is null.
bool same(const std::optional<json::Value>& a, const std::optional<json::Value>& b) {
    if (!a || !b) return !a && !b;
    return json::identical(*a, *b);
}

}  // namespace

// Records a move only for entries outside a longest run that is in order already, which makes the
// fewest moves. `before` must hold each old place once. For {1, 2, 0} the run is 1, 2, and the one
// move kept takes the entry from 0 to 2.
EntryReordering EntryReordering::of(const std::vector<std::size_t>& before) {
    // A longest increasing run of `before` by patience sorting: tails[k] is the place (in
    // `before`) of the smallest last element of an increasing run of length k + 1.
    const std::size_t n = before.size();
    std::vector<std::size_t> tails;
    std::vector<std::size_t> previous(n);
    constexpr std::size_t NONE = static_cast<std::size_t>(-1);
    for (std::size_t i = 0; i < n; ++i) {
        const auto at = std::lower_bound(tails.begin(), tails.end(), before[i],
                                         [&](std::size_t place, std::size_t value) { return before[place] < value; });
        // Links each place to the one before it in its run, because later values overwrite `tails`
        // and it does not hold a whole run by itself.
        previous[i] = at == tails.begin() ? NONE : *(at - 1);
        if (at == tails.end())
            tails.push_back(i);
        else
            *at = i;
    }
    std::vector<bool> stays(n, false);
    // Walks the links back from the end of a longest run. An empty list starts at NONE and marks
    // nothing.
    for (std::size_t i = tails.empty() ? NONE : tails.back(); i != NONE; i = previous[i]) stays[i] = true;
    EntryReordering reordering;
    for (std::size_t i = 0; i < n; ++i) {
        if (!stays[i]) reordering.moves.push_back({before[i], i});
    }
    return reordering;
}

// Compares by position, not by key, so `merged` must begin with the stored members in their order.
// Stored title and level against a new title, the same level and an added key give two changes:
// title, and the added key without a `before`.
std::vector<MemberChange> member_changes(const json::Object& stored, const json::Object& merged) {
    std::vector<MemberChange> changes;
    for (std::size_t i = 0; i < merged.size(); ++i) {
        const std::string_view key = merged.key(i).text();
        if (i < stored.size()) {
            if (stored.key(i) != key) throw std::logic_error("a merge moved the members of the entry");
            if (json::identical(stored.value(i), merged.value(i))) continue;
            changes.push_back({std::string(key), stored.value(i), merged.value(i)});
        } else {
            changes.push_back({std::string(key), std::nullopt, merged.value(i)});
        }
    }
    // Runs only when `merged` is shorter: the stored members past its end are recorded as removed.
    for (std::size_t i = merged.size(); i < stored.size(); ++i) {
        changes.push_back({std::string(stored.key(i).text()), stored.value(i), std::nullopt});
    }
    return changes;
}

bool changes_nothing(const MemberChange& change) { return same(change.before, change.after); }

DocumentChange apply_step(EditStep& step, std::vector<json::Value>& entries) {
    return std::visit(Apply{entries}, step.change);
}

DocumentChange revert_step(EditStep& step, std::vector<json::Value>& entries) {
    return std::visit(Revert{entries}, step.change);
}

// Each value counts its own size and adds what it holds, so an array of three nulls comes to four
// values and one json::Array. Numbers other than big integers add nothing more.
std::size_t approximate_bytes(const json::Value& value) {
    std::size_t bytes = sizeof(json::Value);
    switch (value.kind()) {
        case json::Value::Kind::String: return bytes + value.as_string().size();
        case json::Value::Kind::Integer:
            return value.is_big_integer() ? bytes + sizeof(json::BigInteger) + value.as_big_integer().digits.capacity()
                                          : bytes;
        case json::Value::Kind::Array:
            bytes += sizeof(json::Array);
            for (const json::Value& element : value.as_array()) bytes += approximate_bytes(element);
            return bytes;
        case json::Value::Kind::Object:
            bytes += sizeof(json::Object);
            for (const json::Member member : value.as_object()) {
                bytes += sizeof(json::Key) + member.key.text().size() + approximate_bytes(member.value);
            }
            return bytes;
        case json::Value::Kind::Null:
        case json::Value::Kind::Bool:
        case json::Value::Kind::Double: return bytes;
    }
    return bytes;
}

// The history limit is checked against this sum. The visitor adds only what the step's change
// holds outside of EditStep itself.
std::size_t approximate_bytes(const EditStep& step) {
    return sizeof(EditStep) + step.label.capacity() + step.marks.size() * (sizeof(document::SongId) + SET_NODE_BYTES) +
           std::visit(StepBytes{}, step.change);
}

}  // namespace editing
