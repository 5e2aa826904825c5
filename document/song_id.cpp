#include "document/song_id.h"

#include <cmath>
#include <limits>
#include <string>

#include "json/text.h"
#include "support/unicode_text.h"

namespace document {
namespace {

std::int64_t song_id_of_double(double value) {
    if (std::isnan(value)) throw SongIdError("song_id を整数に変換できません: NaN");
    if (std::isinf(value)) throw SongIdError(value > 0 ? "song_id を整数に変換できません: Infinity"
                                                       : "song_id を整数に変換できません: -Infinity");
    const double truncated = std::trunc(value);
    // -2^63 and 2^63 are exact doubles; every double in [-2^63, 2^63) fits in int64_t.
    constexpr double two_to_63 = 9223372036854775808.0;
    if (truncated < -two_to_63 || truncated >= two_to_63)
        throw SongIdError("song_id が大きすぎます: " + json::format_finite_double(value));
    return static_cast<std::int64_t>(truncated);
}

std::int64_t song_id_of_text(std::string_view text) {
    if (const auto number = support::parse_whole_number(support::trim_spaces(text))) return *number;
    throw SongIdError("song_id を整数に変換できません: '" + std::string(text) + "'");
}

}  // namespace

std::int64_t song_id_of(const json::Value& entry) {
    if (!entry.is_object()) throw SongIdError("song_id を取得できません: エントリがオブジェクトではありません");
    const json::Value* value = entry.as_object().find("song_id");
    if (value == nullptr) return 0;
    switch (value->kind()) {
    case json::Value::Kind::Integer:
        if (value->is_big_integer())
            throw SongIdError("song_id が大きすぎます: " + value->as_big_integer().digits);
        return value->as_int64();
    case json::Value::Kind::Bool:
        return value->as_bool() ? 1 : 0;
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

std::int64_t next_free_song_id(const std::vector<json::Value>& entries) {
    if (entries.empty()) return 1000;
    std::int64_t largest = std::numeric_limits<std::int64_t>::min();
    for (const json::Value& entry : entries) {
        const std::int64_t id = song_id_of(entry);
        if (id > largest) largest = id;
    }
    if (largest == std::numeric_limits<std::int64_t>::max())
        throw SongIdError("次の song_id が整数の範囲を超えます: " + std::to_string(largest) + " の次");
    return largest + 1;
}

}  // namespace document
