/*
 * Tests how song entries are searched, sorted and shown as rows, through search_key, match_text
 * and editing::EntryListCache. The cache works out facts per entry, such as its id and its search
 * text, and keeps them by index until follow() is given a DocumentChange. The tests of the rules
 * themselves use a new cache for each call, so no kept fact can hide a wrong result. The
 * EntryListCache tests keep one cache and change the entries without telling it, which shows
 * whether an answer came from a kept fact or from the entry.
 */
#include "editing/list_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "document/song_id.h"

namespace {

using editing::search_key;
using Indices = std::vector<std::size_t>;

// One rebuild's filter and sort, with nothing kept from before.
Indices filter_entries(const std::vector<json::Value>& entries, std::string_view key) {
    return editing::EntryListCache().filter(entries, key);
}
// Only the indices are reordered, in place; the entries are const and keep their positions, so an
// index means the same entry before and after.
void sort_indices(const std::vector<json::Value>& entries, Indices& indices, std::string_view mode) {
    editing::EntryListCache().sort(entries, indices, mode);
}

// A member left out of the list is missing from the object rather than null or empty, which the
// cases for missing ids and titles rely on.
json::Value entry(std::initializer_list<std::pair<std::string_view, json::Value>> members) {
    json::Object object;
    for (const auto& [key, value] : members) object.set(key, value);
    return object;
}

// Trimming covers the ideographic space U+3000 as well as ASCII blanks, but only at the ends.
// Lower-casing reaches past ASCII without folding width: full-width letters stay full-width. It
// also looks at context, since a capital sigma at the end of a word becomes ς, not σ.
TEST(SearchKey, TrimsWhiteSpaceAndLowerCases) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {" \u3000\t\u3000 ", ""},
        {"  ABC\u3000", "abc"},
        {"5 A", "5 a"},
        {"ＡＢＣ", "ａｂｃ"},
        {"ΟΔΟΣ", "οδος"},
    };
    for (const auto& [text, key] : cases) EXPECT_EQ(search_key(text), key) << text;
}

// The text is id, title and artist joined by single spaces, and a missing member leaves its space
// behind: a lone title 1.5 gives " 1.5 ". The id "0100" stays as stored instead of becoming 100,
// and case is untouched here, so lower-casing for the search is a separate step.
TEST(MatchText, JoinsStoredTextFormsWithoutCoercion) {
    EXPECT_EQ(editing::match_text(entry({{"song_id", "0100"}, {"title", "T"}, {"artist", "A"}}).as_object()),
              "0100 T A");
    EXPECT_EQ(editing::match_text(entry({{"title", 1.5}}).as_object()), " 1.5 ");
}

// The expected results in the tests below are positions in this vector, so a new entry belongs at
// the end; one put in the middle shifts the indices after it.
class Filter : public ::testing::Test {
protected:
    // Indices:               0      1       2       3
    std::vector<json::Value> entries = {
        entry({{"song_id", 100}, {"title", "x"}}),
        entry({{"song_id", 1000}, {"title", "y"}}),
        entry({{"song_id", 2100}, {"title", "z"}}),
        entry({{"song_id", 7}, {"title", "title 100"}}),
        entry({{"song_id", 8}, {"title", "q"}, {"artist", "DJ 100"}}),
        entry({{"song_id", 1005}, {"title", "apple"}}),
        entry({{"song_id", "0100"}, {"title", "text id"}}),
        entry({{"song_id", 11}, {"title", "ABC"}}),
        entry({{"song_id", 12}, {"title", "ａｂｃ"}}),
        entry({{"song_id", 13}, {"title", "ΟΔΟΣ"}}),
        entry({{"title", "no id"}}),
    };
};

TEST_F(Filter, FindsTheSearchKeyInSongIdTitleOrArtist) {
    // The search runs over the joined text, not member by member. Entry 5 reads "1005 apple ",
    // which holds "5 a"; entry 4 reads "8 q dj 100". The id 2100 is found by "100" because a match
    // may start inside a number, while "0100" finds only the entry that stores it as text.
    const std::pair<std::string, Indices> cases[] = {
        {"", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"\u3000 \u3000", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"100", {0, 1, 2, 3, 4, 5, 6}},           // 1005 is there through "100"
        {"5 a", {5}},                              // across the id/title boundary
        {"q dj", {4}},                             // across the title/artist boundary
        {"abc", {7}},
        {"ＡＢＣ", {8}},
        {"οδος", {9}},
        {"ΟΔΟΣ", {9}},
        {"0100", {6}},
        {" no", {10}},                             // a missing id leaves a leading space
        {"nothing like this", {}},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(filter_entries(entries, search_key(text)), expected) << text;
}

TEST_F(Filter, EntryThatIsNotAnObjectFailsEvenForTheEmptyKey) {
    entries.push_back(json::Value(5));
    // The empty key matches every entry, yet the filter may not return early for it: each entry
    // still has to be looked at so that a bad one is reported whatever the key is.
    EXPECT_THROW(filter_entries(entries, ""), std::runtime_error);
    EXPECT_THROW(filter_entries(entries, "x"), std::runtime_error);
}

TEST(FilterCharacters, MatchesNeverStartOrEndInsideACharacter) {
    // The second literal is split because a hex escape takes as many hex digits as follow, and "b"
    // is one of them.
    const std::vector<json::Value> entries = {
        entry({{"title", "\xe3\x81\x82"}}),   // あ
        entry({{"title", "a\x81" "b"}}),      // a stray continuation byte
    };
    // The first two keys are plain byte substrings of E3 81 82, so a simple find would accept
    // them. The keys skip search_key here and reach the filter as raw bytes.
    const std::pair<std::string, Indices> cases[] = {
        {"\x81\x82", {}},                     // the tail of あ
        {"\xe3\x81", {}},                     // its head
        {"\x81" "b", {1}},                    // the stray byte stands for itself
        {"\xe3\x81\x82", {0}},
    };
    for (const auto& [key, expected] : cases) EXPECT_EQ(filter_entries(entries, key), expected) << key;
}

class Sort : public ::testing::Test {
protected:
    // Entry 2 stores its id as the text "3", which ties with the number 3 of entry 0. Entry 4 has
    // no id and sorts as 0, ahead of id 1.
    std::vector<json::Value> entries = {
        entry({{"song_id", 3}, {"title", "b"}, {"artist", "x"}}),
        entry({{"song_id", 1}, {"title", "a"}, {"artist", "x"}}),
        entry({{"song_id", "3"}, {"title", "a"}, {"artist", "y"}}),
        entry({{"song_id", 2}, {"artist", "x"}}),
        entry({{"title", "b"}}),
    };
    Indices all = {0, 1, 2, 3, 4};
};

TEST_F(Sort, SixModesStableInBothDirections) {
    // Descending is not the ascending result reversed: entries 0 and 2 share id 3 and stay in that
    // order both ways, where a reversal would give 2 before 0.
    const std::pair<std::string, Indices> cases[] = {
        {"song_id_asc", {4, 1, 3, 0, 2}},
        {"song_id_desc", {0, 2, 3, 1, 4}},
        {"title_asc", {3, 1, 2, 0, 4}},          // missing title first
        {"title_desc", {0, 4, 1, 2, 3}},         // and last; ties keep document order
        {"artist_asc", {4, 0, 1, 3, 2}},
        {"artist_desc", {2, 0, 1, 3, 4}},
        {"title", {3, 1, 2, 0, 4}},              // no "_desc": ascending
        {"by_length", {0, 1, 2, 3, 4}},          // unknown: document order
    };
    for (const auto& [mode, expected] : cases) {
        // Each mode starts from a fresh copy. The sort is stable, so an order left over from the
        // previous mode would decide the ties.
        Indices indices = all;
        sort_indices(entries, indices, mode);
        EXPECT_EQ(indices, expected) << mode;
    }
}

TEST_F(Sort, SortsOnlyTheGivenIndices) {
    // Entry 2 has title "a" and moves to the front; 4 and 0 both have "b" and keep the order they
    // were given in, not their order in the document.
    Indices indices = {4, 2, 0};
    sort_indices(entries, indices, "title_asc");
    EXPECT_EQ(indices, (Indices{2, 4, 0}));
}

// Titles compare by code point, so digits come before capitals, capitals before small letters,
// then hiragana, katakana and kanji. Comparing UTF-16 units would break the last pair, because
// U+1F3B5 starts with a surrogate, which is below U+FF41. The number 10 sorts by its text.
TEST(SortText, ComparesCodePointsWithoutCollation) {
    const std::vector<json::Value> entries = {
        entry({{"title", "漢字"}}), entry({{"title", "カナ"}}), entry({{"title", "ひら"}}),
        entry({{"title", "lower"}}), entry({{"title", "Upper"}}), entry({{"title", 10}}),
        entry({{"title", "9"}}), entry({{"title", "\xf0\x9f\x8e\xb5"}}), entry({{"title", "\xef\xbd\x81"}}),
    };
    Indices indices = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    sort_indices(entries, indices, "title_asc");
    // "10" < "9" as text; U+FF41 < U+1F3B5.
    EXPECT_EQ(indices, (Indices{5, 6, 4, 3, 2, 1, 0, 8, 7}));
}

// The ids have to be worked out before the first index moves, so that a caller who catches the
// error still holds its list in the old order.
TEST_F(Sort, BadSongIdThrowsBeforeAnythingMoves) {
    entries.push_back(entry({{"song_id", "abc"}}));
    Indices indices = {5, 4, 3, 2, 1, 0};
    EXPECT_THROW(sort_indices(entries, indices, "song_id_desc"), document::SongIdError);
    EXPECT_EQ(indices, (Indices{5, 4, 3, 2, 1, 0}));
    sort_indices(entries, indices, "title_asc");  // text modes do not coerce ids
}

TEST(RowText, ShowsCoercedIdTitleAndMark) {
    // The set holds ids as numbers, so the mark depends on the coerced id: "0100" is marked
    // through 100. A missing id shows as 0, and a missing title still leaves the two separating
    // spaces.
    const std::set<document::SongId> dirty = {100, -1};
    const std::pair<json::Value, std::string> cases[] = {
        {entry({{"song_id", 5}, {"title", "曲"}}), "5  曲"},
        {entry({{"song_id", "0100"}, {"title", "x"}}), "100  x ●"},
        {entry({{"song_id", -1}, {"title", "y"}}), "-1  y ●"},
        {entry({{"song_id", 7}}), "7  "},
        {entry({{"title", 2.0}}), "0  2.0"},
    };
    const auto row_text = [&](json::Value row_entry) {
        editing::EntryListCache cache;
        return cache.row_text({std::move(row_entry)}, 0, dirty);
    };
    for (const auto& [row_entry, expected] : cases) EXPECT_EQ(row_text(row_entry), expected);
    EXPECT_THROW(row_text(entry({{"song_id", "abc"}})), document::SongIdError);
    // A value that is no object fails with the same error type as an id that cannot be coerced.
    EXPECT_THROW(row_text(json::Value("not an entry")), document::SongIdError);
}

// The cache answers from what it kept until it is told of a change, and then from the
// entries as they are; the tests change entries behind its back to see which it uses.
TEST(EntryListCache, KeepsWhatItWorkedOutUntilToldOfAChange) {
    std::vector<json::Value> entries = {entry({{"song_id", 1}, {"title", "old"}, {"artist", "b"}}),
                                        entry({{"song_id", 2}, {"title", "other"}, {"artist", "a"}})};
    editing::EntryListCache cache;
    // These two sorts make the cache work out artist and title facts before the entry changes;
    // their order is not checked.
    Indices by_artist = {0, 1};
    cache.sort(entries, by_artist, "artist_asc");
    Indices by_title = {0, 1};
    cache.sort(entries, by_title, "title_desc");
    ASSERT_EQ(cache.filter(entries, "old"), Indices{0});
    ASSERT_EQ(cache.song_id(entries, 0), 1);
    ASSERT_EQ(cache.row_text(entries, 0, {}), "1  old");

    json::Object& first = entries[0].as_object();
    first.set("song_id", 3);
    first.set("title", "new");
    first.set("artist", "c");
    EXPECT_EQ(cache.filter(entries, "old"), Indices{0});  // not told yet
    EXPECT_EQ(cache.song_id(entries, 0), 1);

    // Only entry 0 is named, so only its facts need working out again.
    cache.follow(editing::DocumentChange::edited(0));
    EXPECT_EQ(cache.filter(entries, "old"), Indices{});
    EXPECT_EQ(cache.filter(entries, "new"), Indices{0});
    EXPECT_EQ(cache.song_id(entries, 0), 3);
    EXPECT_EQ(cache.row_text(entries, 0, {}), "3  new");
    Indices indices = {0, 1};
    cache.sort(entries, indices, "artist_asc");
    EXPECT_EQ(indices, (Indices{1, 0}));
    cache.sort(entries, indices, "title_desc");
    EXPECT_EQ(indices, (Indices{1, 0}));
    // Entry 0 now has id 3 against 2 and goes last; its old id 1 would have put it first.
    cache.sort(entries, indices, "song_id_asc");
    EXPECT_EQ(indices, (Indices{1, 0}));
}

// Facts move with their entries. What the cache kept shows through entries changed
// behind its back: an entry still found by its old title is one whose facts were kept.
TEST(EntryListCache, FollowsEntriesInsertedRemovedAndReordered) {
    using editing::DocumentChange;
    // In reordered, position i holds the old index of the entry that is now at i: {2, 0, 1} turns
    // a, b, c into c, a, b. Read the other way round it would give b, c, a, so the case tells the
    // two readings apart. In kept, the indices are positions after the change.
    const struct {
        const char* name;
        DocumentChange change;
        std::vector<std::string> titles_after;  // the old titles of the entries after the change
        Indices kept;                           // the entries still found by their old titles
    } cases[] = {
        {"inserted", DocumentChange::inserted(1), {"a", "new", "b", "c"}, {0, 2, 3}},
        {"appended", DocumentChange::inserted(3), {"a", "b", "c", "new"}, {0, 1, 2}},
        {"removed", DocumentChange::removed(0), {"b", "c"}, {0, 1}},
        {"reordered", DocumentChange::reordered({2, 0, 1}), {"c", "a", "b"}, {0, 1, 2}},
        {"edited", DocumentChange::edited(1), {"a", "b", "c"}, {0, 2}},
        {"replaced", DocumentChange::replaced(), {"a", "b", "c"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        editing::EntryListCache cache;
        std::vector<json::Value> entries;
        for (const char* title : {"a", "b", "c"}) entries.push_back(entry({{"title", title}}));
        ASSERT_EQ(cache.filter(entries, "x").size(), 0u);  // every match text worked out
        entries.clear();
        // The added "2" separates kept facts from new ones: a kept match text is " a ", one worked
        // out now is " a2 ".
        for (const std::string& title : c.titles_after) entries.push_back(entry({{"title", title + "2"}}));
        cache.follow(c.change);
        Indices kept;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // The key goes in without search_key, which would trim the spaces; a bare "a" would
            // also be found in "a2".
            const Indices found = cache.filter(entries, " " + c.titles_after[i] + " ");
            if (std::find(found.begin(), found.end(), i) != found.end()) kept.push_back(i);
        }
        EXPECT_EQ(kept, c.kept);
    }
}

TEST(EntryListCache, NextFreeAndSharedSongIds) {
    // The text "3" counts as 3 and the entry without an id as 0, which makes two shared ids among
    // four entries.
    const std::vector<json::Value> entries = {entry({{"song_id", 3}}), entry({{"song_id", 1}}),
                                              entry({{"song_id", "3"}}), entry({}),
                                              entry({{"song_id", 0}}), entry({{"song_id", 9}})};
    editing::EntryListCache cache;
    EXPECT_EQ(cache.next_free_song_id(entries), document::next_free_song_id(entries));
    EXPECT_EQ(cache.shared_song_id_count(entries), 2u);  // 3 twice, 0 twice
    // The same cache is handed an empty list with no follow() in between, and its answer must not
    // come from the six entries before.
    EXPECT_EQ(cache.next_free_song_id({}), 1000);
    // Ids that cannot be coerced are passed over instead of throwing, and two equal ones do not
    // count as shared.
    EXPECT_EQ(cache.shared_song_id_count({entry({{"song_id", "x"}}), entry({{"song_id", "x"}})}), 0u);
}

// What is prepared ahead of a search is what the search uses.
TEST(EntryListCache, PreparedSearchTextsServeTheSearch) {
    std::vector<json::Value> entries = {entry({{"song_id", 1}, {"title", "Old"}}), json::Value(5)};
    editing::EntryListCache cache;
    cache.prepare_search(entries, 0);
    cache.prepare_search(entries, 1);  // not an object: left to the search, which fails on it
    EXPECT_THROW(cache.filter(entries, "old"), std::runtime_error);
    entries[1] = entry({{"song_id", 2}, {"title", "older"}});
    entries[0].as_object().set("title", "new");  // not told: the prepared text stands
    // Entry 0 is found by its prepared text, although its title is now "new". Entry 1 had no text
    // kept after the failure, so its replacement is read now and "older" matches.
    EXPECT_EQ(cache.filter(entries, "old"), (Indices{0, 1}));
}

// A fact that cannot be worked out is not kept: asking again looks at the entry again.
TEST(EntryListCache, FailuresAreNotKept) {
    std::vector<json::Value> entries = {entry({{"song_id", "abc"}}), json::Value(5)};
    editing::EntryListCache cache;
    EXPECT_THROW(cache.song_id(entries, 0), document::SongIdError);
    EXPECT_THROW(cache.row_text(entries, 0, {}), document::SongIdError);
    EXPECT_THROW(cache.filter(entries, ""), std::runtime_error);
    // Both entries are mended without a follow(), so the right answers below can only come from
    // reading them again.
    entries[0].as_object().set("song_id", 7);
    entries[1] = entry({{"title", "x"}});
    EXPECT_EQ(cache.song_id(entries, 0), 7);
    EXPECT_EQ(cache.row_text(entries, 0, {}), "7  ");
    EXPECT_EQ(cache.filter(entries, "x"), Indices{1});
}

}  // namespace
