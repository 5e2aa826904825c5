// The checks of steps read from a journal against the document.
#include "editing/step_checks.h"

#include <algorithm>
#include <optional>

namespace editing {
namespace {

bool same(const json::Value* stored, const std::optional<json::Value>& expected) {
    if (stored == nullptr || !expected) return stored == nullptr && !expected;
    return json::identical(*stored, *expected);
}

const json::Object* entry_at(const std::vector<json::Value>& entries, std::size_t index) {
    if (index >= entries.size() || !entries[index].is_object()) return nullptr;
    return &entries[index].as_object();
}

// Every place is in the document, and no entry moves twice, nor two to one place.
bool valid_moves(const EntryReordering& reordering, std::size_t count) {
    std::vector<bool> from_taken(count, false), to_taken(count, false);
    for (const EntryMove& move : reordering.moves) {
        if (move.from >= count || move.to >= count || from_taken[move.from] || to_taken[move.to]) return false;
        from_taken[move.from] = to_taken[move.to] = true;
    }
    return true;
}

struct Applies {
    const std::vector<json::Value>& entries;

    bool operator()(const EntryEdit& edit) const {
        const json::Object* entry = entry_at(entries, edit.index);
        return entry != nullptr && std::all_of(edit.members.begin(), edit.members.end(), [&](const MemberChange& m) {
                   return same(entry->find(m.key), m.before);
               });
    }
    bool operator()(const EntryInsertion& insertion) const {
        return insertion.index <= entries.size() && insertion.count == insertion.entries.size();
    }
    bool operator()(const EntryRemoval& removal) const {
        return removal.index < entries.size() && json::identical(entries[removal.index], removal.entry);
    }
    bool operator()(const EntryReordering& reordering) const { return valid_moves(reordering, entries.size()); }
};

struct Reverts {
    const std::vector<json::Value>& entries;

    bool operator()(const EntryEdit& edit) const {
        const json::Object* entry = entry_at(entries, edit.index);
        return entry != nullptr && std::all_of(edit.members.begin(), edit.members.end(), [&](const MemberChange& m) {
                   return same(entry->find(m.key), m.after);
               });
    }
    bool operator()(const EntryInsertion& insertion) const {
        if (insertion.index > entries.size() || insertion.count != insertion.entries.size() ||
            insertion.count > entries.size() - insertion.index) {
            return false;
        }
        for (std::size_t i = 0; i < insertion.count; ++i) {
            if (!json::identical(entries[insertion.index + i], insertion.entries[i])) return false;
        }
        return true;
    }
    bool operator()(const EntryRemoval& removal) const { return removal.index <= entries.size(); }
    bool operator()(const EntryReordering& reordering) const { return valid_moves(reordering, entries.size()); }
};

}  // namespace

bool can_apply(const EditStep& step, const std::vector<json::Value>& entries) {
    return std::visit(Applies{entries}, step.change);
}

bool can_revert(const EditStep& step, const std::vector<json::Value>& entries) {
    return std::visit(Reverts{entries}, step.change);
}

bool can_replace_newest(const EditStep& newest, const EditStep& grown, const std::vector<json::Value>& entries) {
    const EntryEdit* before = std::get_if<EntryEdit>(&newest.change);
    const EntryEdit* after = std::get_if<EntryEdit>(&grown.change);
    if (before == nullptr || after == nullptr || before->index != after->index) return false;
    const json::Object* entry = entry_at(entries, after->index);
    if (entry == nullptr) return false;
    return std::all_of(after->members.begin(), after->members.end(), [&](const MemberChange& member) {
        // As it was before `newest`: its own value before, where it changed the member.
        const auto earlier = std::find_if(before->members.begin(), before->members.end(),
                                          [&](const MemberChange& m) { return m.key == member.key; });
        if (earlier != before->members.end()) {
            return earlier->before && member.before ? json::identical(*earlier->before, *member.before)
                                                    : !earlier->before && !member.before;
        }
        return same(entry->find(member.key), member.before);
    });
}

}  // namespace editing
