#pragma once
// Song id coercion and the next free song id.
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "json/value.h"

namespace document {

class SongIdError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The song id of an entry as an integer: a missing key is 0, an integer itself,
// true/false 1/0, a double truncated toward zero, a text read as a decimal whole number
// (any Nd digits, single underscores between digits, White_Space around it).
// Throws SongIdError for anything else, for a value outside int64_t, and for an entry
// that is not an object.
std::int64_t song_id_of(const json::Value& entry);

// 1000 for no entries, else the largest song id plus 1. Throws SongIdError.
std::int64_t next_free_song_id(const std::vector<json::Value>& entries);

}  // namespace document
