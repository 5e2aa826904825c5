// Where a song entry keeps its known keys, worked out once per key list.
#include "document/entry_layout.h"

namespace document {

EntryLayout EntryLayouts::of(const json::Object& entry) {
    if (last_ == nullptr || !entry.shares_keys_with(*last_)) find_positions(entry);
    last_ = &entry;
    EntryLayout layout;
    for (std::size_t i = 0; i < KNOWN_KEY_COUNT; ++i) {
        if (positions_[i] != MISSING) layout.known[i] = &entry.value(positions_[i]);
    }
    layout.first_other = first_other_;
    return layout;
}

void EntryLayouts::find_positions(const json::Object& entry) {
    // As the writer leaves an entry: the known keys first, in order; no lookups needed.
    bool in_key_order = entry.size() >= KNOWN_KEY_COUNT;
    for (std::size_t i = 0; in_key_order && i < KNOWN_KEY_COUNT; ++i) in_key_order = entry.key(i) == KEY_ORDER[i];
    if (in_key_order) {
        for (std::size_t i = 0; i < KNOWN_KEY_COUNT; ++i) positions_[i] = static_cast<std::uint32_t>(i);
        first_other_ = KNOWN_KEY_COUNT;
        return;
    }
    positions_.fill(MISSING);
    for (std::size_t m = 0; m < entry.size(); ++m) {
        const int index = known_key_index(entry.key(m));
        if (index >= 0 && positions_[static_cast<std::size_t>(index)] == MISSING)
            positions_[static_cast<std::size_t>(index)] = static_cast<std::uint32_t>(m);
    }
    first_other_ = 0;
}

}  // namespace document
