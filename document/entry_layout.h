#pragma once
// Where a song entry keeps the value of each known key and which of its members are
// other keys: the order in which the data file writer takes the members.
#include <array>
#include <cstddef>
#include <cstdint>

#include "document/song_entry.h"
#include "json/value.h"

namespace document {

struct EntryLayout {
    // The value of each key of KEY_ORDER, in that order; null for a key the entry lacks.
    // A known key that occurs twice counts at its first place.
    std::array<const json::Value*, KNOWN_KEY_COUNT> known{};
    // Every member before this one is a known key; from here on others may follow.
    std::size_t first_other = 0;

    // Whether member `m` of the entry is one of its other keys, written after the known
    // ones in the entry's own order.
    bool is_other_member(const json::Object& entry, std::size_t m) const {
        return m >= first_other && !is_known_key(entry.key(m));
    }
};

// Works out the layouts of the entries of one pass, such as one write of a document.
// The entries of a document that was read mostly share one key list, and an entry that
// shares the key list of the entry looked at before reuses its member positions, so that
// its keys need no lookups. The entries must stay where they are, unchanged, as long as
// the same EntryLayouts is used for them.
class EntryLayouts {
public:
    EntryLayout of(const json::Object& entry);

private:
    static constexpr std::uint32_t MISSING = UINT32_MAX;
    void find_positions(const json::Object& entry);

    const json::Object* last_ = nullptr;
    // Member positions of the known keys in the last entry's key list; MISSING where it
    // lacks the key.
    std::array<std::uint32_t, KNOWN_KEY_COUNT> positions_{};
    std::size_t first_other_ = 0;
};

}  // namespace document
