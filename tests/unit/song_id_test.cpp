/*
 * Checks how an entry's song_id becomes a number and how the next id is derived from a list of
 * entries. song_id_of converts integers, booleans, finite doubles and numeric text and throws
 * SongIdError for the rest; next_free_song_id relies on the same conversion and adds one to the
 * largest result. Ids are not limited to 64 bits, so the tables hold values on both sides of that
 * boundary, and the last test fixes their order and JSON form there.
 */
#include "document/song_id.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using document::next_free_song_id;
using document::song_id_of;
using document::SongId;
using document::SongIdError;

// Builds ids that no std::int64_t can hold. Digits that do fit give the same id as the integer
// would, which the order test checks with -2^63.
SongId big(const char* digits) { return SongId::from_decimal(digits); }

json::Value with_song_id(json::Value id) {
    json::Object entry;
    entry.set("title", "t");
    entry.set("song_id", std::move(id));
    return entry;
}

// An absent song_id counts as 0, whereas one that is present but null is an error.
json::Value without_song_id() {
    json::Object entry;
    entry.set("title", "t");
    return entry;
}

struct ConvertCase {
    const char* name;
    json::Value entry;
    SongId expected;
};

// Doubles are cut toward zero, so -1.9 gives -1 and not -2. A double beyond 64 bits gives the
// exact value it holds, which is why 1e30 expects 1000000000000000019884624838656. Text may have
// spaces around it, leading zeros, full-width digits and single underscores.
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
        // Ids beyond 64 bits keep every digit.
        {"2^63 as integer", with_song_id(json::BigInteger{"9223372036854775808"}), big("9223372036854775808")},
        {"30 digits", with_song_id(json::BigInteger{"123456789012345678901234567890"}),
         big("123456789012345678901234567890")},
        {"below -2^63", with_song_id(json::BigInteger{"-9223372036854775809"}), big("-9223372036854775809")},
        {"2^63 as double", with_song_id(9223372036854775808.0), big("9223372036854775808")},
        {"1e30 as double", with_song_id(1e30), big("1000000000000000019884624838656")},
        {"text beyond 64 bits", with_song_id(" 0099999999999999999999 "), big("99999999999999999999")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(song_id_of(c.entry), c.expected) << c.name;
    }
}

// Text has to be a whole number as written: "1.0" throws although the double 1.9 converts. An
// entry that is not an object throws too and is not treated as one with a missing id.
TEST(SongIdOf, FailsForValuesWithoutAWholeNumber) {
    const std::pair<const char*, json::Value> cases[] = {
        {"NaN", with_song_id(std::nan(""))},
        {"infinity", with_song_id(std::numeric_limits<double>::infinity())},
        {"-infinity", with_song_id(-std::numeric_limits<double>::infinity())},
        {"1.0", with_song_id("1.0")},
        {"0x10", with_song_id("0x10")},
        {"12abc", with_song_id("12abc")},
        {"empty text", with_song_id("")},
        {"spaces only", with_song_id("\u3000")},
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

// The text is quoted, cut where it is too long for a message.
TEST(SongIdOf, MessageQuotesTheText) {
    // A text that is too long keeps 199 characters and gains one ellipsis, 200 in all. In the last
    // case the line break follows 300 letters, so it falls behind the cut and does not reach the
    // message.
    const struct {
        std::string id;
        std::string quoted;
    } cases[] = {
        {"abc", "abc"},
        {std::string(100000, 'x'), std::string(199, 'x') + "…"},
        {std::string(300, 'a') + "\n" + std::string(300, 'b'), std::string(199, 'a') + "…"},
    };
    for (const auto& c : cases) {
        try {
            song_id_of(with_song_id(c.id));
            // Shortened, because one of the ids is 100000 characters long.
            ADD_FAILURE() << c.id.substr(0, 20);
        } catch (const SongIdError& e) {
            EXPECT_EQ(std::string(e.what()), "song_id を整数に変換できません: '" + c.quoted + "'");
        }
    }
}

// The start value 1000 applies to an empty list alone. Otherwise the result is the largest id plus
// one, however small that is: -7 and -3 give -2, and two entries without an id count as 0 and give
// 1.
TEST(NextFreeSongId, IsOneAboveTheLargestOr1000WhenEmpty) {
    struct Case {
        const char* name;
        std::vector<json::Value> entries;
        SongId expected;
    };
    // The sums cross the 64-bit boundary in both directions: 2^63-1 leads to 2^63, which no longer
    // fits, and -9223372036854775809 leads to -2^63, which fits again.
    const Case cases[] = {
        {"no entries", {}, 1000},
        {"5 and 17", {with_song_id(17), with_song_id(5)}, 18},
        {"text", {with_song_id("42"), with_song_id(3)}, 43},
        {"all missing", {without_song_id(), without_song_id()}, 1},
        {"missing counts as 0", {without_song_id(), with_song_id(-4)}, 1},
        {"negatives", {with_song_id(-7), with_song_id(-3)}, -2},
        {"2^63-1", {with_song_id(std::numeric_limits<std::int64_t>::max()), with_song_id(5)},
         big("9223372036854775808")},
        {"2^63", {with_song_id(json::BigInteger{"9223372036854775808"}), with_song_id(5)},
         big("9223372036854775809")},
        {"30 nines", {with_song_id(json::BigInteger{"999999999999999999999999999999"})},
         big("1000000000000000000000000000000")},
        {"below -2^63 and nothing larger", {with_song_id(json::BigInteger{"-9223372036854775809"})},
         std::numeric_limits<std::int64_t>::min()},
        {"far below -2^63", {with_song_id(json::BigInteger{"-10000000000000000000"})}, big("-9999999999999999999")},
        {"large text beside small integers", {with_song_id(7), with_song_id("100000000000000000000")},
         big("100000000000000000001")},
    };
    for (const auto& c : cases) {
        const SongId next = next_free_song_id(c.entries);
        EXPECT_EQ(next, c.expected) << c.name;
        // Every id of 64 bits is held as one, so that equal ids are always held alike.
        EXPECT_EQ(next.fits_int64(), c.expected.fits_int64()) << c.name;
    }
}

TEST(NextFreeSongId, FailsWhenAnyIdFails) {
    // The valid id comes first, so an id that cannot be converted has to end the whole search and
    // may not be skipped in favour of the 1.
    const std::vector<json::Value> with_null = {with_song_id(1), with_song_id(nullptr)};
    EXPECT_THROW(next_free_song_id(with_null), SongIdError);
}

TEST(SongIdOrder, FollowsTheNumbersAcrossTheSixtyFourBitBoundary) {
    // Ascending.
    const SongId ids[] = {big("-100000000000000000000"), big("-99999999999999999999"),
                          big("-9223372036854775809"), std::numeric_limits<std::int64_t>::min(),
                          -1, 0, 1, std::numeric_limits<std::int64_t>::max(),
                          big("9223372036854775808"), big("10000000000000000000"), big("99999999999999999999"),
                          big("100000000000000000000")};
    // Compares every pair, equal ones included. The list is ascending, so the order of two indexes
    // is the order expected of their ids. Neighbours such as 99999999999999999999 and
    // 100000000000000000000 differ in length, and comparing their digits as plain text would put
    // them the wrong way round.
    for (std::size_t i = 0; i < std::size(ids); ++i) {
        for (std::size_t j = 0; j < std::size(ids); ++j) {
            EXPECT_EQ(ids[i] <=> ids[j], i <=> j) << ids[i] << " and " << ids[j];
        }
    }
    EXPECT_EQ(big("-9223372036854775808"), SongId(std::numeric_limits<std::int64_t>::min()));
    EXPECT_EQ(big("12").to_json(), json::Value(12));
    EXPECT_EQ(big("-9223372036854775809").to_json(), json::Value(json::BigInteger{"-9223372036854775809"}));
}

}  // namespace
