// Where an entry stands after a change of the entries.
#include "editing/document_change.h"

namespace editing {

// In a removal with index 2 and count 3, old 1 stays 1, old 4 gives none and old 5 becomes 2.
std::optional<std::size_t> DocumentChange::new_index_of(std::size_t old) const {
    switch (kind) {
        case Kind::entry_edited: return old;
        case Kind::entry_inserted: return old < index ? old : old + count;
        case Kind::entry_removed:
            if (old < index) return old;
            if (old < index + count) return std::nullopt;
            return old - count;
        // `before` leads from new places to old ones, so it is searched for `old`: with {2, 0, 1},
        // old 0 now stands at 1.
        case Kind::entries_reordered: {
            const auto found = std::find(before.begin(), before.end(), old);
            if (found == before.end()) return std::nullopt;
            return static_cast<std::size_t>(found - before.begin());
        }
        case Kind::entries_replaced: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace editing
