#pragma once
// Rules of the entry list: search key and match, sort modes, row text.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "json/value.h"

namespace editing {

inline constexpr std::string_view SORT_MODES[] = {"song_id_asc", "title_asc",  "artist_asc",
                                                  "song_id_desc", "title_desc", "artist_desc"};
// Order in which the sort box offers the modes.
inline constexpr std::string_view SORT_BOX_VALUES[] = {"song_id_asc", "song_id_desc", "title_asc",
                                                       "title_desc",  "artist_asc",   "artist_desc"};

// The search text trimmed of White_Space (and U+001C..U+001F) and lower-cased.
std::string search_key(std::string_view search_text);

// "{song_id} {title} {artist}" from the text forms of the stored values (not coerced).
std::string match_text(const json::Object& entry);

// Entry indices, in document order, whose lower-cased match text contains `key`.
// Throws std::runtime_error when an entry is not an object.
std::vector<std::size_t> filter_entries(const std::vector<json::Value>& entries, std::string_view key);

// Stable sort of `indices` by the mode. An unknown mode leaves them as they are.
// Song id modes coerce every id first and throw document::SongIdError before anything
// moves; title and artist modes compare text forms by code point.
void sort_indices(const std::vector<json::Value>& entries, std::vector<std::size_t>& indices,
                  std::string_view mode);

// "{song_id}  {title}", plus " ●" when the coerced song id is in `dirty`.
// Throws document::SongIdError when the song id does not convert.
std::string row_text(const json::Value& entry, const std::set<std::int64_t>& dirty);

}  // namespace editing
