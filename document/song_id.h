#pragma once
// Song id coercion and the next free song id.
#include <compare>
#include <optional>
#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "json/value.h"

namespace document {

class SongIdError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A song id: a whole number of any size, as the data file's integers are. Nearly every
// id fits in 64 bits and is held so; only a larger one keeps its decimal digits.
class SongId {
public:
    SongId(std::int64_t value = 0) noexcept : small_(value) {}
    // The number whose decimal text is `digits` ("-" before a negative one, no leading
    // zeros), as support::parse_whole_number gives it.
    static SongId from_decimal(std::string_view digits);

    bool fits_int64() const { return big_.empty(); }
    // The value, when it fits_int64().
    std::int64_t as_int64() const { return small_; }
    // Decimal digits, with "-" before a negative id.
    std::string text() const;
    // The id as a JSON integer.
    json::Value to_json() const;
    // This id plus one.
    SongId next() const;

    bool operator==(const SongId&) const = default;
    friend std::strong_ordering operator<=>(const SongId& a, const SongId& b);

private:
    std::int64_t small_ = 0;
    std::string big_;  // the decimal text of an id beyond 64 bits; empty otherwise
};

std::ostream& operator<<(std::ostream& out, const SongId& id);

// The song id of an entry: a missing key is 0, an integer itself, true/false 1/0, a
// double truncated toward zero, a text read as a decimal whole number (any Nd digits,
// single underscores between digits, White_Space around it). Throws SongIdError for
// anything else and for an entry that is not an object.
SongId song_id_of(const json::Value& entry);

// song_id_of(entry), or none where that throws.
std::optional<SongId> converted_song_id(const json::Value& entry);

// 1000 for no entries, else the largest song id plus 1. Throws SongIdError.
SongId next_free_song_id(const std::vector<json::Value>& entries);

}  // namespace document
