#pragma once
// What a change did to the document's entries, so that whatever shows them can follow
// without looking at every entry again.
#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace editing {

struct DocumentChange {
    enum class Kind {
        entry_edited,       // the entry at `index` has other members or values
        entry_inserted,     // `count` new entries stand from `index` on; those that stood there moved down
        entry_removed,      // the `count` entries from `index` on are gone; those after them moved up
        entries_reordered,  // position i holds the entry that stood at `before[i]`
        entries_replaced,   // a whole new document
    };
    Kind kind = Kind::entries_replaced;
    std::size_t index = 0;
    std::size_t count = 1;
    std::vector<std::size_t> before;

    static DocumentChange edited(std::size_t index) { return {Kind::entry_edited, index, 1, {}}; }
    static DocumentChange inserted(std::size_t index, std::size_t count = 1) {
        return {Kind::entry_inserted, index, count, {}};
    }
    static DocumentChange removed(std::size_t index, std::size_t count = 1) {
        return {Kind::entry_removed, index, count, {}};
    }
    static DocumentChange reordered(std::vector<std::size_t> before) {
        return {Kind::entries_reordered, 0, 0, std::move(before)};
    }
    static DocumentChange replaced() { return {Kind::entries_replaced, 0, 0, {}}; }

    // Where the entry that stood at `index` before the change stands after it; none when
    // the change removed it or replaced the document.
    std::optional<std::size_t> new_index_of(std::size_t index) const;
};

// Keeps `items`, one for each entry, in step with a change of the entries: each item
// moves with its entry, and an edited or inserted entry's item becomes `unknown`. A list
// that is shorter than the entries (nothing asked of the later ones yet) stays so.
template <typename T>
void follow_change(std::vector<T>& items, const DocumentChange& change, const T& unknown) {
    const auto at = [&](std::size_t index) { return items.begin() + static_cast<std::ptrdiff_t>(index); };
    switch (change.kind) {
        case DocumentChange::Kind::entry_edited:
            if (change.index < items.size()) items[change.index] = unknown;
            break;
        case DocumentChange::Kind::entry_inserted:
            if (change.index <= items.size()) items.insert(at(change.index), change.count, unknown);
            break;
        case DocumentChange::Kind::entry_removed:
            if (change.index < items.size()) items.erase(at(change.index), at(std::min(change.index + change.count, items.size())));
            break;
        case DocumentChange::Kind::entries_reordered: {
            if (items.size() != change.before.size()) {
                items.clear();
                break;
            }
            std::vector<T> moved;
            moved.reserve(items.size());
            for (const std::size_t from : change.before) moved.push_back(std::move(items[from]));
            items = std::move(moved);
            break;
        }
        case DocumentChange::Kind::entries_replaced: items.clear(); break;
    }
}

}  // namespace editing
