#include "document/song_id.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using document::next_free_song_id;
using document::song_id_of;
using document::SongIdError;

json::Value with_song_id(json::Value id) {
    json::Object entry;
    entry.set("title", "t");
    entry.set("song_id", std::move(id));
    return entry;
}

json::Value without_song_id() {
    json::Object entry;
    entry.set("title", "t");
    return entry;
}

struct ConvertCase {
    const char* name;
    json::Value entry;
    std::int64_t expected;
};

TEST(SongIdOf, ConvertsEveryKindThatHasAWholeNumber) {
    const ConvertCase cases[] = {
        {"missing", without_song_id(), 0},
        {"integer", with_song_id(1005), 1005},
        {"negative", with_song_id(-3), -3},
        {"largest", with_song_id(std::numeric_limits<std::int64_t>::max()), std::numeric_limits<std::int64_t>::max()},
        {"true", with_song_id(true), 1},
        {"false", with_song_id(false), 0},
        {"1.9", with_song_id(1.9), 1},
        {"-1.9", with_song_id(-1.9), -1},
        {"-2^63 as double", with_song_id(-9223372036854775808.0), std::numeric_limits<std::int64_t>::min()},
        {"text", with_song_id("42"), 42},
        {"text with leading zeros", with_song_id("0100"), 100},
        {"text with spaces around", with_song_id("\u3000 7\t\u3000"), 7},
        {"full-width text", with_song_id("１２３"), 123},
        {"text with underscores", with_song_id("-1_000"), -1000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(song_id_of(c.entry), c.expected) << c.name;
    }
}

TEST(SongIdOf, FailsForValuesWithoutAWholeNumber) {
    const std::pair<const char*, json::Value> cases[] = {
        {"NaN", with_song_id(std::nan(""))},
        {"infinity", with_song_id(std::numeric_limits<double>::infinity())},
        {"-infinity", with_song_id(-std::numeric_limits<double>::infinity())},
        {"2^63 as double", with_song_id(9223372036854775808.0)},
        {"big integer", with_song_id(json::BigInteger{"99999999999999999999"})},
        {"1.0", with_song_id("1.0")},
        {"0x10", with_song_id("0x10")},
        {"12abc", with_song_id("12abc")},
        {"empty text", with_song_id("")},
        {"spaces only", with_song_id("\u3000")},
        {"text beyond int64", with_song_id("9223372036854775808")},
        {"null", with_song_id(nullptr)},
        {"array", with_song_id(json::Array{json::Value(1)})},
        {"object", with_song_id(json::Object{})},
        {"entry not an object", json::Value(1000)},
        {"entry null", json::Value()},
    };
    for (const auto& [name, entry] : cases) {
        EXPECT_THROW(song_id_of(entry), SongIdError) << name;
    }
}

TEST(SongIdOf, MessageQuotesTheText) {
    try {
        song_id_of(with_song_id("abc"));
        FAIL();
    } catch (const SongIdError& e) {
        EXPECT_EQ(std::string(e.what()), "song_id を整数に変換できません: 'abc'");
    }
}

TEST(NextFreeSongId, IsOneAboveTheLargestOr1000WhenEmpty) {
    struct Case {
        const char* name;
        std::vector<json::Value> entries;
        std::int64_t expected;
    };
    const Case cases[] = {
        {"no entries", {}, 1000},
        {"5 and 17", {with_song_id(17), with_song_id(5)}, 18},
        {"text", {with_song_id("42"), with_song_id(3)}, 43},
        {"all missing", {without_song_id(), without_song_id()}, 1},
        {"missing counts as 0", {without_song_id(), with_song_id(-4)}, 1},
        {"negatives", {with_song_id(-7), with_song_id(-3)}, -2},
    };
    for (const auto& c : cases) EXPECT_EQ(next_free_song_id(c.entries), c.expected) << c.name;
}

TEST(NextFreeSongId, FailsWhenAnyIdFailsOrNoIdIsLeft) {
    const std::vector<json::Value> with_null = {with_song_id(1), with_song_id(nullptr)};
    EXPECT_THROW(next_free_song_id(with_null), SongIdError);
    const std::vector<json::Value> at_limit = {with_song_id(std::numeric_limits<std::int64_t>::max())};
    EXPECT_THROW(next_free_song_id(at_limit), SongIdError);
}

}  // namespace
