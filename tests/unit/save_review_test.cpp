/*
 * Checks the review that compares what a file holds with the document about to replace it, and the
 * Japanese texts that present the result. Small builders make entries and whole files, review_save
 * pairs the entries of both sides and counts additions, deletions, changes and moves, and laid_out
 * turns the result into lines that most of the review cases compare. The text functions are also
 * tested directly with hand-built values, and the pairing once on its own through match_entries.
 */
#include "editing/save_review.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/song_entry.h"
#include "editing/entry_matching.h"

namespace {

using editing::SaveReview;

// A full entry, as a commit leaves it, with `changes` to its members.
json::Value song(std::int64_t song_id, const std::string& title,
                 const std::vector<std::pair<std::string, json::Value>>& changes = {}) {
    // The changes are set last, so they can override a default value or add a key that
    // default_entry does not have.
    json::Object object = document::default_entry();
    object.set("song_id", song_id);
    object.set("title", title);
    for (const auto& [key, value] : changes) object.set(key, value);
    return object;
}

// Takes the entry by value, so the caller's own entry keeps the key and can stand on the other
// side of the same case.
json::Value without(json::Value entry, std::string_view key) {
    json::Object& object = entry.as_object();
    for (std::size_t m = 0; m < object.size(); ++m) {
        if (object.key(m) == key) object.erase(m);
    }
    return entry;
}

// The same entry with its members in reverse order.
json::Value reversed(const json::Value& entry) {
    json::Object object;
    const json::Object& from = entry.as_object();
    // The test reads m before the decrement, so the body runs from the last index down to 0 and
    // not at all for an empty object, although m is unsigned.
    for (std::size_t m = from.size(); m-- > 0;) object.set(from.key(m), from.value(m));
    return object;
}

// The default 32 equals the version the reviews pass for the document, so data_ver adds no line
// unless a test gives another value.
json::Object file_of(std::vector<json::Value> entries, json::Value data_ver = 32) {
    json::Object file;
    file.set("data_ver", std::move(data_ver));
    file.set("data", json::Array(std::move(entries)));
    return file;
}

// The review as a window lays it out: the summary, the file's members, then each song's
// heading with its value lines indented.
std::vector<std::string> laid_out(const SaveReview& review) {
    // The summary is there even if nothing changed. Added and deleted songs give a heading alone
    // in these tests, changed ones also their value lines.
    std::vector<std::string> lines = {editing::summary_text(review)};
    for (const editing::ValueChange& member : review.file_members) lines.push_back("  " + editing::value_line_text(member));
    for (const editing::SongChange& song : review.songs) {
        lines.push_back(editing::heading_text(song));
        for (const editing::ValueChange& value : song.values) lines.push_back("  " + editing::value_line_text(value));
        if (song.keys_reordered) lines.push_back("  " + std::string(editing::KEYS_REORDERED_TEXT));
    }
    return lines;
}

std::vector<std::string> review_lines(std::vector<json::Value> file, const std::vector<json::Value>& document) {
    return laid_out(editing::review_save(file_of(std::move(file)), 32, document));
}

// One save to review: file is what the disk holds, document what would replace it, lines the
// expected layout of laid_out.
struct ReviewCase {
    const char* name;
    std::vector<json::Value> file;
    std::vector<json::Value> document;
    std::vector<std::string> lines;
};

// Songs pair by what still matches, then by place: b with a new id is still found after a sort,
// while a new id and title together need the same place between the neighbours. With b gone and d
// added after c, the two do not pair and count as a deletion and an addition. Moves are the fewest
// songs to shift: a, b, c to c, b, a leaves one in place and moves 2; d put before a, b, c moves
// 1.
TEST(SaveReview, PairsSongsThatMovedChangedOrShareIds) {
    const json::Value a = song(1, "a"), b = song(2, "b"), c = song(3, "c"), d = song(4, "d");
    // Key order counts only for keys outside the known set: a reversed default entry is no change,
    // but swapping x and y is one, reported without value lines. An element that is no song is
    // still compared, under a heading without id and title.
    const ReviewCase cases[] = {
        {"nothing", {a, b, c}, {a, b, c}, {"曲の変更はありません"}},
        {"known keys in another order", {reversed(a), b}, {a, b}, {"曲の変更はありません"}},
        {"one song moved", {a, b, c, d}, {d, a, b, c}, {"並び順だけが変わりました（移動 1 曲）"}},
        {"order reversed", {a, b, c}, {c, b, a}, {"並び順だけが変わりました（移動 2 曲）"}},
        {"title edited", {a, b}, {a, song(2, "b2")}, {"追加 0 曲、削除 0 曲、変更 1 曲", "変更: song_id 2 「b2」", "  title: b → b2"}},
        {"song id edited", {a, b, c}, {a, song(20, "b"), c},
         {"追加 0 曲、削除 0 曲、変更 1 曲", "変更: song_id 20 「b」", "  song_id: 2 → 20"}},
        {"song id edited, then sorted by id", {a, b, c}, {a, c, song(20, "b")},
         {"追加 0 曲、削除 0 曲、変更 1 曲、移動 1 曲", "変更: song_id 20 「b」", "  song_id: 2 → 20"}},
        {"song id and title edited in place", {a, b, c}, {a, song(20, "x"), c},
         {"追加 0 曲、削除 0 曲、変更 1 曲", "変更: song_id 20 「x」", "  song_id: 2 → 20", "  title: b → x"}},
        {"shared ids, one edited", {song(5, "p"), song(5, "q"), c}, {song(5, "p"), song(5, "q2"), c},
         {"追加 0 曲、削除 0 曲、変更 1 曲", "変更: song_id 5 「q2」", "  title: q → q2"}},
        {"shared ids, both edited, pair in order", {song(5, "p"), song(5, "q")}, {song(5, "p2"), song(5, "q2")},
         {"追加 0 曲、削除 0 曲、変更 2 曲", "変更: song_id 5 「p2」", "  title: p → p2", "変更: song_id 5 「q2」",
          "  title: q → q2"}},
        {"two alike songs, one deleted", {a, a, b}, {a, b}, {"追加 0 曲、削除 1 曲、変更 0 曲", "削除: song_id 1 「a」"}},
        {"deleted and added", {a, b, c}, {a, c, d},
         {"追加 1 曲、削除 1 曲、変更 0 曲", "削除: song_id 2 「b」", "追加: song_id 4 「d」"}},
        {"the first song deleted", {a, b}, {b}, {"追加 0 曲、削除 1 曲、変更 0 曲", "削除: song_id 1 「a」"}},
        {"deleted after sorting: listed after the song before it", {a, b, c, d}, {d, c, a},
         {"追加 0 曲、削除 1 曲、変更 0 曲、移動 2 曲", "削除: song_id 2 「b」"}},
        {"deleted and added at the same place is one change", {a, b}, {a, song(3, "x")},
         {"追加 0 曲、削除 0 曲、変更 1 曲", "変更: song_id 3 「x」", "  song_id: 2 → 3", "  title: b → x"}},
        {"keys the form does not show", {song(1, "a", {{"texture_title", 5}, {"old", 1}, {"SPN_level", "7"}})},
         {song(1, "a", {{"subtitle", "〜Mix〜"}, {"comment", "x"}, {"SPN_level", 7}})},
         {"追加 0 曲、削除 0 曲、変更 1 曲", "変更: song_id 1 「a」", "  texture_title: 5 → 0",
          "  SPN_level: 7（文字列） → 7（整数）", "  subtitle: （空） → 〜Mix〜", "  comment: （なし） → x",
          "  old: 1 → （なし）"}},
        {"a known key never committed", {a}, {without(a, "afp_data")},
         {"追加 0 曲、削除 0 曲、変更 1 曲", "変更: song_id 1 「a」", "  afp_data: [\"\", \"\", \"\", \"\", \"\", \"\", \"\", \"\", \"\", \"\"] → （なし）"}},
        {"other keys in another order", {song(1, "a", {{"x", 1}, {"y", 2}})}, {song(1, "a", {{"y", 2}, {"x", 1}})},
         {"追加 0 曲、削除 0 曲、変更 1 曲", "変更: song_id 1 「a」", "  キーの並び順が変わりました（値はそのままです）"}},
        {"file changed by another program", {a, song(2, "b (edited elsewhere)")}, {a, b},
         {"追加 0 曲、削除 0 曲、変更 1 曲", "変更: song_id 2 「b」", "  title: b (edited elsewhere) → b"}},
        {"elements that are no songs", {a, json::Value(5)}, {a, json::Value("5")},
         {"追加 0 曲、削除 0 曲、変更 1 曲", "変更: 曲のデータではない値", "  値: 5（整数） → 5（文字列）"}},
    };
    for (const ReviewCase& c : cases) EXPECT_EQ(review_lines(c.file, c.document), c.lines) << c.name;
}

// An empty object stands for the missing file, so data_ver too appears as new.
TEST(SaveReview, AFileThatDoesNotExistYetGetsEverySong) {
    const SaveReview review = editing::review_save(json::Object(), 32, {song(1, "a"), song(2, "b")});
    EXPECT_EQ(laid_out(review), (std::vector<std::string>{"追加 2 曲、削除 0 曲、変更 0 曲", "  data_ver: （なし） → 32",
                                                          "追加: song_id 1 「a」", "追加: song_id 2 「b」"}));
    // An added song has an index in the document, here 1 for "b", but none in the file.
    EXPECT_EQ(review.songs[1].document_index, 1u);
    EXPECT_FALSE(review.songs[1].file_index);
}

// No song differs here, yet the save would raise data_ver and drop comment. changes_nothing
// therefore has to look at the file's members as well as at the songs.
TEST(SaveReview, TopLevelMembersThatTheSaveChanges) {
    json::Object file = file_of({song(1, "a")}, 31);
    file.set("comment", "ロケテスト");
    const SaveReview review = editing::review_save(file, 32, {song(1, "a")});
    EXPECT_EQ(laid_out(review), (std::vector<std::string>{"曲の変更はありません", "  data_ver: 31 → 32",
                                                          "  comment: ロケテスト → （なし）"}));
    EXPECT_FALSE(review.changes_nothing());
    EXPECT_TRUE(editing::review_save(file_of({song(1, "a")}), 32, {song(1, "a")}).changes_nothing());
}

// The file holds a, b, c at 0, 1, 2 and the document c, a2 at 0, 1. So a pairs 0 with 1 as
// changed, and b at 1 is deleted. The unchanged c gets no item of its own and shows only in moved:
// of a and c, which swapped places, one counts.
TEST(SaveReview, EachSongCarriesItsIndicesOnBothSides) {
    const SaveReview review =
        editing::review_save(file_of({song(1, "a"), song(2, "b"), song(3, "c")}), 32, {song(3, "c"), song(1, "a2")});
    // Stops here on a wrong size, as the lines below index into songs.
    ASSERT_EQ(review.songs.size(), 2u);
    EXPECT_EQ(review.songs[0].kind, editing::SongChange::Kind::changed);
    EXPECT_EQ(review.songs[0].file_index, 0u);
    EXPECT_EQ(review.songs[0].document_index, 1u);
    EXPECT_EQ(review.songs[1].kind, editing::SongChange::Kind::deleted);
    EXPECT_EQ(review.songs[1].file_index, 1u);
    EXPECT_EQ(review.moved, 1u);
}

// A type is named only where both sides would otherwise read the same: True against the text True
// needs it, 1.0 against 1 does not, though the types differ. An absent value and an empty text
// have different marks. Long text is cut to 200 characters, so 250 times x becomes 199 and the
// ellipsis.
TEST(SaveReviewTexts, ValueLines) {
    const std::string long_text(250, 'x');
    const struct {
        editing::ValueChange change;
        std::string line;
    } cases[] = {
        {{"title", json::Value("月影ワルツ"), json::Value("月影ワルツ2")}, "title: 月影ワルツ → 月影ワルツ2"},
        {{"title", json::Value(""), json::Value("a")}, "title: （空） → a"},
        {{"title", std::nullopt, json::Value("a")}, "title: （なし） → a"},
        {{"volume", json::Value(1.0), json::Value(1)}, "volume: 1.0 → 1"},
        {{"flag", json::Value(true), json::Value("True")}, "flag: True（真偽値） → True（文字列）"},
        {{"x", json::Value(), json::Value("None")}, "x: None（null） → None（文字列）"},
        {{"x", json::Value(json::Object{}), json::Value("{}")}, "x: {}（オブジェクト） → {}（文字列）"},
        {{"x", json::Value(json::Array{}), json::Value("[]")}, "x: []（配列） → []（文字列）"},
        {{"x", json::Value(2.5), json::Value("2.5")}, "x: 2.5（小数） → 2.5（文字列）"},
        {{"old", json::Value(long_text), std::nullopt}, "old: " + std::string(199, 'x') + "… → （なし）"},
    };
    for (const auto& c : cases) EXPECT_EQ(editing::value_line_text(c.change), c.line) << c.line;
}

TEST(SaveReviewTexts, HeadingsAndSummaries) {
    // The kind is left unset for the first check, which relies on a new SongChange being a changed
    // entry.
    editing::SongChange change;
    change.song_id = "1003";
    change.title = "月影ワルツ";
    EXPECT_EQ(editing::heading_text(change), "変更: song_id 1003 「月影ワルツ」");
    change.kind = editing::SongChange::Kind::added;
    EXPECT_EQ(editing::heading_text(change), "追加: song_id 1003 「月影ワルツ」");
    change.kind = editing::SongChange::Kind::deleted;
    EXPECT_EQ(editing::heading_text(change), "削除: song_id 1003 「月影ワルツ」");
    // For a value that is no entry the heading drops id and title, even though both are still set
    // here.
    change.is_entry = false;
    EXPECT_EQ(editing::heading_text(change), "削除: 曲のデータではない値");

    SaveReview review;
    review.added = 3;
    review.deleted = 1;
    review.changed = 12;
    EXPECT_EQ(editing::summary_text(review), "追加 3 曲、削除 1 曲、変更 12 曲");
    // Moves are mentioned only if there are some; the summary above, with moved still 0, ends
    // after the changes.
    review.moved = 5;
    EXPECT_EQ(editing::summary_text(review), "追加 3 曲、削除 1 曲、変更 12 曲、移動 5 曲");
}

// With 1000 identical songs in the file and 999 in the document, any pairing would match the
// contents. The test demands the one in order, where d pairs with d, the last file entry is left
// over and no song counts as moved.
TEST(EntryMatching, ManyAlikeSongsPairInOrder) {
    std::vector<json::Value> file(1000, song(1, "a"));
    std::vector<json::Value> document(file.begin(), file.end() - 1);
    const editing::EntryMatching matching = editing::match_entries(file, document);
    // file_entry is indexed by document position and gives the file's; document_entry goes the
    // other way, and is empty for a song that is gone.
    for (std::size_t d = 0; d < document.size(); ++d) EXPECT_EQ(matching.file_entry[d], d);
    EXPECT_FALSE(matching.document_entry.back());
    EXPECT_EQ(matching.moved, 0u);
}

}  // namespace
