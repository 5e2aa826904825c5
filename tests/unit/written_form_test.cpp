/*
 * Checks that two JSON values count as alike just when they would be written the same, and that
 * the layouts locating an entry's members hold for differing key lists. The comparison tests build
 * entries from the default one or from parsed text and pass both sides through one helper, which
 * also checks that equal values hash equally. The layout tests then look at the positions
 * themselves: known keys, repeated keys and the members that are neither.
 */
#include "document/written_form.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "document/entry_layout.h"
#include "document/song_entry.h"
#include "json/text.h"

namespace {

using document::EntryLayouts;

json::Value parsed(const std::string& text) { return json::parse(text); }

// A full entry with the known keys in KEY_ORDER order and `extra` members appended.
json::Value full_entry(std::int64_t song_id, const std::vector<std::pair<std::string, json::Value>>& extra = {}) {
    json::Object entry = document::default_entry();
    entry.set("song_id", song_id);
    for (const auto& [key, value] : extra) entry.set(key, value);
    return entry;
}

// The same entry with its members in reverse order: the writer puts the known keys back.
json::Value reversed(const json::Value& entry) {
    // Setting keys on an empty object appends them in the order visited, so a source of three
    // members is walked 2, 1, 0. The test comes before the decrement because the index is unsigned
    // and can't go below 0.
    json::Object object;
    const json::Object& from = entry.as_object();
    for (std::size_t m = from.size(); m-- > 0;) object.set(from.key(m), from.value(m));
    return object;
}

// Alike values must hash the same, so each positive result checks the hash as well. Nothing is
// checked for different values, since two of them may share a hash.
bool alike(const json::Value& a, const json::Value& b) {
    EntryLayouts a_layouts;
    EntryLayouts b_layouts;
    const bool result = document::written_alike(a, a_layouts, b, b_layouts);
    if (result) {
        // Fresh layouts make the hashes find the members themselves rather than reuse what the
        // comparison has already cached.
        EntryLayouts a_hash_layouts;
        EntryLayouts b_hash_layouts;
        EXPECT_EQ(document::written_hash(a, a_hash_layouts), document::written_hash(b, b_hash_layouts));
    }
    return result;
}

TEST(WrittenForm, KnownKeysCountInKeyOrderOtherKeysInTheirOwn) {
    const json::Value plain = full_entry(5);
    const json::Value with_others = full_entry(5, {{"x", 1}, {"y", 2}});
    const json::Value others_swapped = full_entry(5, {{"y", 2}, {"x", 1}});
    json::Value without_subtitle = full_entry(5);
    // The known key's index serves as the member's position, which holds only while the entry
    // keeps its known keys in KEY_ORDER.
    without_subtitle.as_object().erase(static_cast<std::size_t>(document::known_key_index("subtitle")));

    EXPECT_TRUE(alike(plain, reversed(plain)));
    EXPECT_TRUE(alike(with_others, full_entry(5, {{"x", 1}, {"y", 2}})));
    EXPECT_FALSE(alike(with_others, others_swapped));
    EXPECT_FALSE(alike(with_others, reversed(with_others)));  // x and y swap too
    EXPECT_FALSE(alike(plain, with_others));
    EXPECT_FALSE(alike(plain, without_subtitle));
    EXPECT_TRUE(alike(without_subtitle, reversed(without_subtitle)));
    EXPECT_FALSE(alike(plain, full_entry(6)));
}

TEST(WrittenForm, ValuesCompareAsWritten) {
    const std::pair<std::string, std::string> alike_values[] = {
        {"NaN", "NaN"},
        {"[1, {\"a\": 2}]", "[1,{\"a\":2}]"},
        {"99999999999999999999", "99999999999999999999"},
        {"\"\\u00e9\"", "\"é\""},
    };
    for (const auto& [a, b] : alike_values) {
        EXPECT_TRUE(alike(full_entry(1, {{"title", parsed(a)}}), full_entry(1, {{"title", parsed(b)}}))) << a;
    }
    // Equality in value is not enough: 0.0 == -0.0 holds for doubles, yet their texts differ, as
    // do those of 1 and 1.0.
    const std::pair<std::string, std::string> different_values[] = {
        {"1", "1.0"},
        {"0.0", "-0.0"},
        {"1", "\"1\""},
        {"true", "1"},
        {"null", "\"\""},
        {"{\"a\": 1, \"b\": 2}", "{\"b\": 2, \"a\": 1}"},  // nested members keep their order
        {"[1, 2]", "[2, 1]"},
        {"\"a\"", "\"A\""},
    };
    for (const auto& [a, b] : different_values) {
        EXPECT_FALSE(alike(full_entry(1, {{"title", parsed(a)}}), full_entry(1, {{"title", parsed(b)}}))) << a << " " << b;
    }
}

TEST(WrittenForm, ElementsThatAreNoEntriesCompareAsValues) {
    EXPECT_TRUE(alike(json::Value(5), json::Value(5)));
    EXPECT_FALSE(alike(json::Value(5), json::Value("5")));
    EXPECT_FALSE(alike(json::Value(json::Array{}), json::Value(json::Object{})));
    EXPECT_FALSE(alike(json::Value(json::Object{}), json::Value()));
}

TEST(EntryLayouts, EntriesSharingAKeyListEachGetTheirOwnValues) {
    // Parsed entries share one key list; the second reuses the positions found for the first.
    const json::Value document = parsed(R"([{"title": "a", "song_id": 1, "x": 0}, {"title": "b", "song_id": 2, "x": 0},
                                            {"song_id": 3, "song_id2": 0}])");
    EntryLayouts layouts;
    const auto song_id = static_cast<std::size_t>(document::known_key_index("song_id"));
    const auto title = static_cast<std::size_t>(document::known_key_index("title"));
    // The third entry has another key list and no title, so positions cached for the first two
    // must not be applied to it.
    for (std::size_t i = 0; i < 3; ++i) {
        const json::Object& entry = document.as_array()[i].as_object();
        const document::EntryLayout layout = layouts.of(entry);
        EXPECT_EQ(layout.known[song_id], entry.find("song_id")) << i;
        EXPECT_EQ(layout.known[title], entry.find("title")) << i;
        // 0 although member 0 is a known key: first_other only bounds where other members may
        // start, and is_other_member decides for each.
        EXPECT_EQ(layout.first_other, 0u);
        EXPECT_TRUE(layout.is_other_member(entry, entry.size() - 1)) << i;
        EXPECT_FALSE(layout.is_other_member(entry, 0)) << i;
    }
}

TEST(EntryLayouts, AKnownKeyTwiceCountsAtItsFirstPlace) {
    json::Object entry = document::default_entry();
    entry.append_new("title", "again");
    EntryLayouts layouts;
    const document::EntryLayout layout = layouts.of(entry);
    EXPECT_EQ(layout.first_other, document::KNOWN_KEY_COUNT);
    EXPECT_EQ(layout.known[1], &entry.value(1));
    // The second title lies behind the known keys but is still no other member, because its key is
    // known.
    EXPECT_FALSE(layout.is_other_member(entry, entry.size() - 1));
}

}  // namespace
