#pragma once
// Entries told apart by what the data file writer writes for them: known keys in
// KEY_ORDER order whatever order the entry holds them in, then the other keys in the
// entry's own order, every value as written (json::identical).
#include <cstdint>

#include "document/entry_layout.h"
#include "json/value.h"

namespace document {

// A hash of what the writer writes for `entry` (any JSON value; an entry that lacks known
// keys counts as written without them). Entries written alike hash alike; `layouts`
// serves the entries of one pass (entry_layout.h).
std::uint64_t written_hash(const json::Value& entry, EntryLayouts& layouts);

// Whether the writer writes `a` and `b` alike. Each side has the layouts of its own pass.
bool written_alike(const json::Value& a, EntryLayouts& a_layouts, const json::Value& b, EntryLayouts& b_layouts);

}  // namespace document
