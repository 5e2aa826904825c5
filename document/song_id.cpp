#include "document/song_id.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "json/text.h"
#include "support/error_text.h"
#include "support/unicode_text.h"

namespace document {
namespace {

// `magnitude` (decimal digits without a sign or leading zeros) plus one: trailing nines
// roll over to zeros, and a magnitude of nines alone grows by a leading one.
std::string add_one(std::string magnitude) {
    for (auto digit = magnitude.rbegin(); digit != magnitude.rend(); ++digit) {
        if (*digit != '9') {
            ++*digit;
            return magnitude;
        }
        *digit = '0';
    }
    return '1' + magnitude;
}

// `magnitude` (decimal digits without a sign or leading zeros) minus one, without a
// leading zero. SongId::next asks it only for the magnitudes of ids below -2^63, so never
// for 1, whose result would be zero.
std::string subtract_one(std::string magnitude) {
    for (auto digit = magnitude.rbegin(); digit != magnitude.rend(); ++digit) {
        if (*digit != '0') {
            --*digit;
            break;
        }
        *digit = '9';
    }
    if (magnitude.size() > 1 && magnitude.front() == '0') magnitude.erase(magnitude.begin());
    return magnitude;
}

// Compares two magnitudes in decimal digits without leading zeros.
std::strong_ordering compare_magnitudes(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return a.size() <=> b.size();
    return a.compare(b) <=> 0;
}

SongId song_id_of_double(double value) {
    if (std::isnan(value)) throw SongIdError("song_id を整数に変換できません: NaN");
    if (std::isinf(value)) throw SongIdError(value > 0 ? "song_id を整数に変換できません: Infinity"
                                                       : "song_id を整数に変換できません: -Infinity");
    const double truncated = std::trunc(value);
    // -2^63 and 2^63 are exact doubles; every double in [-2^63, 2^63) fits in int64_t.
    constexpr double two_to_63 = 9223372036854775808.0;
    if (truncated >= -two_to_63 && truncated < two_to_63) return SongId(static_cast<std::int64_t>(truncated));
    // A double this large is a whole number; its exact digits (at most 309 of them).
    char digits[400];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), truncated, std::chars_format::fixed, 0);
    return SongId::from_decimal(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

SongId song_id_of_text(std::string_view text) {
    if (const auto number = support::parse_whole_number(support::trim_spaces(text)))
        return SongId::from_decimal(*number);
    throw SongIdError("song_id を整数に変換できません: '" + support::value_excerpt(text) + "'");
}

}  // namespace

SongId SongId::from_decimal(std::string_view digits) {
    std::int64_t small = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), small);
    if (error == std::errc() && end == digits.data() + digits.size()) return SongId(small);
    SongId id;
    id.big_ = digits;
    return id;
}

std::string SongId::text() const { return fits_int64() ? std::to_string(small_) : big_; }

json::Value SongId::to_json() const {
    if (fits_int64()) return json::Value(small_);
    return json::Value(json::BigInteger{big_});
}

SongId SongId::next() const {
    if (fits_int64() && small_ < std::numeric_limits<std::int64_t>::max()) return SongId(small_ + 1);
    const std::string digits = text();
    if (digits.front() == '-') return from_decimal('-' + subtract_one(digits.substr(1)));
    return from_decimal(add_one(digits));
}

std::strong_ordering operator<=>(const SongId& a, const SongId& b) {
    if (a.fits_int64() && b.fits_int64()) return a.small_ <=> b.small_;
    // An id beyond 64 bits lies below every 64-bit id when negative, above them when not.
    const auto side = [](const SongId& id) { return id.fits_int64() ? 0 : id.big_.front() == '-' ? -1 : 1; };
    if (side(a) != side(b)) return side(a) <=> side(b);
    if (side(a) > 0) return compare_magnitudes(a.big_, b.big_);
    return compare_magnitudes(std::string_view(b.big_).substr(1), std::string_view(a.big_).substr(1));
}

std::ostream& operator<<(std::ostream& out, const SongId& id) { return out << id.text(); }

SongId song_id_of(const json::Value& entry) {
    if (!entry.is_object()) throw SongIdError("song_id を取得できません: エントリがオブジェクトではありません");
    const json::Value* value = entry.as_object().find("song_id");
    if (value == nullptr) return SongId(0);
    switch (value->kind()) {
    case json::Value::Kind::Integer:
        if (value->is_big_integer()) return SongId::from_decimal(value->as_big_integer().digits);
        return SongId(value->as_int64());
    case json::Value::Kind::Bool:
        return SongId(value->as_bool() ? 1 : 0);
    case json::Value::Kind::Double:
        return song_id_of_double(value->as_double());
    case json::Value::Kind::String:
        return song_id_of_text(value->as_string());
    case json::Value::Kind::Null:
        throw SongIdError("song_id を整数に変換できません: null");
    case json::Value::Kind::Array:
        throw SongIdError("song_id を整数に変換できません: 配列");
    case json::Value::Kind::Object:
        break;
    }
    throw SongIdError("song_id を整数に変換できません: オブジェクト");
}

std::optional<SongId> converted_song_id(const json::Value& entry) {
    try {
        return song_id_of(entry);
    } catch (const SongIdError&) {
        return std::nullopt;
    }
}

SongId next_free_song_id(const std::vector<json::Value>& entries) {
    if (entries.empty()) return SongId(1000);
    SongId largest = song_id_of(entries.front());
    for (const json::Value& entry : entries) largest = std::max(largest, song_id_of(entry));
    return largest.next();
}

}  // namespace document
