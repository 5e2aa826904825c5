#include "editing/edit_steps.h"

#include <stdexcept>
#include <utility>

namespace editing {
namespace {

std::size_t member_index(const json::Object& entry, std::string_view key) {
    for (std::size_t i = 0; i < entry.size(); ++i) {
        if (entry.key(i) == key) return i;
    }
    throw std::logic_error("no member " + std::string(key));
}

void insert_entry(std::vector<json::Value>& entries, std::size_t index, json::Value& held) {
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(index), std::move(held));
}

void remove_entry(std::vector<json::Value>& entries, std::size_t index, json::Value& held) {
    held = std::move(entries[index]);
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
}

// Position i of the result holds the entry at `before[i]`.
void permute(std::vector<json::Value>& entries, const std::vector<std::size_t>& before) {
    std::vector<json::Value> permuted;
    permuted.reserve(entries.size());
    for (const std::size_t from : before) permuted.push_back(std::move(entries[from]));
    entries = std::move(permuted);
}

std::vector<std::size_t> inverse(const std::vector<std::size_t>& before) {
    std::vector<std::size_t> after(before.size());
    for (std::size_t i = 0; i < before.size(); ++i) after[before[i]] = i;
    return after;
}

struct Apply {
    std::vector<json::Value>& entries;

    DocumentChange operator()(EntryEdit& edit) const {
        json::Object& entry = entries[edit.index].as_object();
        for (const MemberChange& member : edit.members) entry.set(member.key, member.after);
        return DocumentChange::edited(edit.index);
    }
    DocumentChange operator()(EntryInsertion& insertion) const {
        insert_entry(entries, insertion.index, insertion.entry);
        return DocumentChange::inserted(insertion.index);
    }
    DocumentChange operator()(EntryRemoval& removal) const {
        remove_entry(entries, removal.index, removal.entry);
        return DocumentChange::removed(removal.index);
    }
    DocumentChange operator()(EntryReordering& reordering) const {
        permute(entries, reordering.before);
        return DocumentChange::reordered(reordering.before);
    }
};

// Members are put back in the reverse order of their change: the members a commit added
// stand at the end of the entry, last added last.
struct Revert {
    std::vector<json::Value>& entries;

    DocumentChange operator()(EntryEdit& edit) const {
        json::Object& entry = entries[edit.index].as_object();
        for (auto member = edit.members.rbegin(); member != edit.members.rend(); ++member) {
            if (member->before)
                entry.set(member->key, *member->before);
            else
                entry.erase(member_index(entry, member->key));
        }
        return DocumentChange::edited(edit.index);
    }
    DocumentChange operator()(EntryInsertion& insertion) const {
        remove_entry(entries, insertion.index, insertion.entry);
        return DocumentChange::removed(insertion.index);
    }
    DocumentChange operator()(EntryRemoval& removal) const {
        insert_entry(entries, removal.index, removal.entry);
        return DocumentChange::inserted(removal.index);
    }
    DocumentChange operator()(EntryReordering& reordering) const {
        std::vector<std::size_t> before = inverse(reordering.before);
        permute(entries, before);
        return DocumentChange::reordered(std::move(before));
    }
};

struct StepBytes {
    std::size_t operator()(const EntryEdit& edit) const {
        std::size_t bytes = edit.members.capacity() * sizeof(MemberChange);
        for (const MemberChange& member : edit.members) {
            bytes += member.key.capacity() + approximate_bytes(member.after);
            if (member.before) bytes += approximate_bytes(*member.before);
        }
        return bytes;
    }
    std::size_t operator()(const EntryInsertion& insertion) const { return approximate_bytes(insertion.entry); }
    std::size_t operator()(const EntryRemoval& removal) const { return approximate_bytes(removal.entry); }
    std::size_t operator()(const EntryReordering& reordering) const {
        return reordering.before.capacity() * sizeof(std::size_t);
    }
};

// What a set node costs beside its element, roughly.
constexpr std::size_t SET_NODE_BYTES = 32;

}  // namespace

std::vector<MemberChange> member_changes(const json::Object& stored, const json::Object& merged) {
    if (merged.size() < stored.size()) throw std::logic_error("a merge lost members of the entry");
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
    return changes;
}

DocumentChange apply_step(EditStep& step, std::vector<json::Value>& entries) {
    return std::visit(Apply{entries}, step.change);
}

DocumentChange revert_step(EditStep& step, std::vector<json::Value>& entries) {
    return std::visit(Revert{entries}, step.change);
}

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

std::size_t approximate_bytes(const EditStep& step) {
    return sizeof(EditStep) + step.label.capacity() + step.marks.size() * (sizeof(document::SongId) + SET_NODE_BYTES) +
           std::visit(StepBytes{}, step.change);
}

}  // namespace editing
