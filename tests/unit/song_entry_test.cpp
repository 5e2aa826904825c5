/*
 * Pins the table of song keys and the default entry made from it. The first test fixes the order
 * of the 46 keys and the lookup from key to index, and the second holds the default entry to that
 * same order and to its starting values. A key added, moved or renamed in the table therefore has
 * to be changed here too.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "json/text.h"
#include "document/song_entry.h"

namespace {

TEST(SongEntry, KeyOrderHoldsFortySixDistinctKeys) {
    const std::set<std::string_view> distinct(document::KEY_ORDER.begin(), document::KEY_ORDER.end());
    EXPECT_EQ(distinct.size(), 46u);
    EXPECT_EQ(document::KEY_ORDER.front(), "song_id");
    EXPECT_EQ(document::KEY_ORDER[25], "volume");
    EXPECT_EQ(document::KEY_ORDER[39], "afp_data");
    EXPECT_EQ(document::KEY_ORDER.back(), "unk_unused");
    // A repeated key fails here, since one lookup cannot return both of its positions.
    for (std::size_t i = 0; i < document::KEY_ORDER.size(); ++i) {
        EXPECT_EQ(document::known_key_index(document::KEY_ORDER[i]), static_cast<int>(i));
    }
    // An unknown key gives -1, and the match is case-sensitive.
    EXPECT_EQ(document::known_key_index("comment"), -1);
    EXPECT_FALSE(document::is_known_key("Song_id"));
}

TEST(SongEntry, DefaultEntryInKeyOrderWithTableDefaults) {
    const json::Object entry = document::default_entry();
    // This stops the test on a mismatch, because the loop indexes KEY_ORDER by the entry's size.
    ASSERT_EQ(entry.size(), 46u);
    for (std::size_t i = 0; i < entry.size(); ++i) EXPECT_EQ(entry.key(i), document::KEY_ORDER[i]);

    const json::Value empty_text(std::string{});
    const std::pair<const char*, json::Value> expected[] = {
        {"song_id", json::Value(0)},        {"title", empty_text},           {"genre", empty_text},
        {"splittable_diff", json::Value(1)}, {"SPB_level", json::Value(0)},  {"volume", json::Value(100)},
        {"SPB_ident", json::Value(48)},     {"DPL_ident", json::Value(48)},  {"bga_filename", empty_text},
        {"bga_delay", json::Value(0)},      {"subtitle", empty_text},        {"unk_unused", json::Value(0)},
        {"afp_data", json::Value(json::Array(10, empty_text))},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(*entry.find(key), value) << key;
}

TEST(SongEntry, DefaultEntryIsAFreshCopy) {
    json::Object first = document::default_entry();
    first.set("title", "changed");
    EXPECT_EQ(*document::default_entry().find("title"), json::Value(std::string{}));
}

}  // namespace
