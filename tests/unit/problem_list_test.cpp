/*
 * Checks how problems in song entries are found, worded and kept up to date while a document
 * changes. The first tests pass single entries to append_entry_problems and problem_text. The
 * later ones use a fixture that holds a document, a ProblemList and a simulated window: the
 * document is changed first, then follow() tells the list, applies the returned row splices to the
 * window and compares both with a list built from nothing. Because that comparison runs on every
 * followed change, many tests state just the few results that matter to them.
 */
#include "editing/problem_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "document/entry_layout.h"
#include "document/song_entry.h"
#include "editing/entry_problems.h"
#include "json/text.h"

namespace {

using editing::DocumentChange;
using editing::Problem;
using editing::ProblemKind;
using editing::ProblemList;

// A full entry, as a commit leaves it, with `changes` to its members (a null member
// pointer value in `removed` takes a key away).
json::Value entry(std::int64_t song_id, const std::string& title,
                  const std::vector<std::pair<std::string, json::Value>>& changes = {},
                  const std::vector<std::string>& removed = {}) {
    // Starting from the default entry keeps missing_keys out of the results unless a case removes
    // a key. The changes come after song_id and title, so a case can override these as well, for
    // example with a song_id of "abc".
    json::Object object = document::default_entry();
    object.set("song_id", song_id);
    object.set("title", title);
    for (const auto& [key, value] : changes) object.set(key, value);
    for (const std::string& key : removed) {
        // size() is read again on each pass, so the loop stays in bounds after an erase. A key
        // that is not there is passed over silently.
        for (std::size_t m = 0; m < object.size(); ++m) {
            if (object.key(m) == key) object.erase(m);
        }
    }
    return object;
}

// Looks at one entry by itself, as entry 0 and with new layouts, so no case depends on an earlier
// one. Shared song ids cannot show up here, since they need the whole document.
std::vector<Problem> problems_of(const json::Value& value) {
    document::EntryLayouts layouts;
    std::vector<Problem> problems;
    editing::append_entry_problems(value, 0, layouts, problems);
    return problems;
}

// The expected problems are compared as a vector, so their order counts as well as their content.
struct EntryCase {
    const char* name;
    json::Value entry;
    std::vector<Problem> expected;
};

// The index 0 matches the one problems_of() passes. Problem keeps a view of the key, not a copy;
// the callers here pass string literals, which outlive it.
Problem at(ProblemKind kind, std::string_view key) { return {0, kind, key}; }

TEST(EntryProblems, ValuesTheFormWouldRefuseOrChange) {
    using K = ProblemKind;
    // An entry value gives at most one problem about itself, and the cases fix which one wins: the
    // level "150" is out of range rather than a number stored as text, and a title of only U+FFFD
    // is unreadable rather than empty. A double such as 100.0 is refused although its value is
    // whole. A volume beyond 64 bits passes, while a level of that size is out of range. Several
    // missing keys give one problem, which carries a single key; a missing title is reported as
    // empty too.
    const EntryCase cases[] = {
        {"clean", entry(1, "曲"), {}},
        {"level 99 and 0", entry(1, "曲", {{"SPN_level", 99}, {"DPL_level", 0}}), {}},
        {"level 150", entry(1, "曲", {{"SPN_level", 150}}), {at(K::level_out_of_range, "SPN_level")}},
        {"level -1", entry(1, "曲", {{"SPN_level", -1}}), {at(K::level_out_of_range, "SPN_level")}},
        {"level beyond 64 bits", entry(1, "曲", {{"SPN_level", json::BigInteger{"99999999999999999999"}}}),
         {at(K::level_out_of_range, "SPN_level")}},
        {"level as text", entry(1, "曲", {{"SPN_level", "7"}}), {at(K::number_stored_as_text, "SPN_level")}},
        {"level as text out of range", entry(1, "曲", {{"SPN_level", "150"}}), {at(K::level_out_of_range, "SPN_level")}},
        {"level as empty text", entry(1, "曲", {{"SPN_level", ""}}), {at(K::number_stored_as_text, "SPN_level")}},
        {"level as letters", entry(1, "曲", {{"SPN_level", "abc"}}), {at(K::not_whole_number, "SPN_level")}},
        {"fraction", entry(1, "曲", {{"volume", 1.5}}), {at(K::not_whole_number, "volume")}},
        {"whole double", entry(1, "曲", {{"volume", 100.0}}), {at(K::not_whole_number, "volume")}},
        {"null", entry(1, "曲", {{"font_idx", nullptr}}), {at(K::not_whole_number, "font_idx")}},
        {"bool", entry(1, "曲", {{"bga_delay", true}}), {at(K::not_whole_number, "bga_delay")}},
        {"array", entry(1, "曲", {{"game_version", json::Array{1}}}), {at(K::not_whole_number, "game_version")}},
        {"volume beyond 64 bits", entry(1, "曲", {{"volume", json::BigInteger{"99999999999999999999"}}}), {}},
        {"song id as text", entry(1, "曲", {{"song_id", "0100"}}), {at(K::number_stored_as_text, "song_id")}},
        {"song id letters", entry(1, "曲", {{"song_id", "abc"}}), {at(K::song_id_not_convertible, "song_id")}},
        {"song id null", entry(1, "曲", {{"song_id", nullptr}}), {at(K::song_id_not_convertible, "song_id")}},
        {"song id NaN", entry(1, "曲", {{"song_id", std::nan("")}}), {at(K::song_id_not_convertible, "song_id")}},
        {"song id fraction", entry(1, "曲", {{"song_id", 3.5}}), {at(K::not_whole_number, "song_id")}},
        {"song id true", entry(1, "曲", {{"song_id", true}}), {at(K::not_whole_number, "song_id")}},
        {"title number", entry(1, "曲", {{"title", 7}}), {at(K::text_stored_as_other_kind, "title")}},
        {"genre null", entry(1, "曲", {{"genre", nullptr}}), {at(K::text_stored_as_other_kind, "genre")}},
        {"empty title", entry(1, ""), {at(K::empty_title, "title")}},
        {"white space title", entry(1, " \u3000\t"), {at(K::empty_title, "title")}},
        {"unreadable artist", entry(1, "曲", {{"artist", "a\uFFFDb"}}), {at(K::unreadable_characters, "artist")}},
        {"unreadable file name", entry(1, "曲", {{"bga_filename", "\uFFFD.mp4"}}),
         {at(K::unreadable_characters, "bga_filename")}},
        {"only unreadable title", entry(1, "\uFFFD"), {at(K::unreadable_characters, "title")}},
        {"a key the form does not show is not looked at", entry(1, "曲", {{"texture_title", "x"}, {"subtitle", 5}}), {}},
        {"missing keys", entry(1, "曲", {}, {"subtitle", "unk_unused"}), {at(K::missing_keys, "subtitle")}},
        {"missing title", entry(1, "", {}, {"title"}), {at(K::empty_title, "title"), at(K::missing_keys, "title")}},
        {"missing number field", entry(1, "曲", {}, {"volume"}), {at(K::missing_keys, "volume")}},
        {"not an object", json::Value(5), {at(K::not_an_object, "")}},
        {"form order, missing keys last",
         entry(1, "", {{"DPL_level", 150}, {"song_id", "0100"}, {"artist", "\uFFFD"}}, {"afp_flag"}),
         {at(K::number_stored_as_text, "song_id"), at(K::empty_title, "title"), at(K::unreadable_characters, "artist"),
          at(K::level_out_of_range, "DPL_level"), at(K::missing_keys, "afp_flag")}},
    };
    for (const EntryCase& c : cases) EXPECT_EQ(problems_of(c.entry), c.expected) << c.name;
}

TEST(EntryProblems, EveryProblemCarriesItsEntryIndex) {
    document::EntryLayouts layouts;
    std::vector<Problem> problems;
    // The empty title and the level of 150 give two problems from one call, and both must carry
    // the index 7 that was passed in.
    editing::append_entry_problems(entry(1, "", {{"SPN_level", 150}}), 7, layouts, problems);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].entry_index, 7u);
    EXPECT_EQ(problems[1].entry_index, 7u);
}

TEST(EntryProblems, TextsSayWhatIsWrongWithTheValue) {
    using K = ProblemKind;
    // Longer than the text shows: the last case expects 199 of the 300 letters and then "…", 200
    // characters in all.
    const std::string long_title(300, 'a');
    const struct {
        // The problem holds no value, so the text is built from the entry beside it. `sharing`
        // counts the song itself: 3 gives "ほかの 2 曲". Strings appear in 「」 and numbers bare, which
        // keeps "1.0" apart from 1.5. For numbers stored as text the message also tells the value
        // after an edit: "0100" becomes 100, and a blank volume becomes 100 as well. The missing
        // keys are listed the same way whatever order they were removed in.
        Problem problem;
        json::Value entry;
        std::size_t sharing;
        std::string text;
    } cases[] = {
        {at(K::not_an_object, ""), json::Value(5), 1, "曲のデータ（オブジェクト）ではない値です: 5（このままでは保存できません）"},
        {at(K::shared_song_id, "song_id"), entry(1, "曲"), 3, "ほかの 2 曲と song_id が同じです"},
        {at(K::song_id_not_convertible, "song_id"), entry(1, "曲", {{"song_id", "abc"}}), 1,
         "song_id を整数として読めません: 「abc」"},
        {at(K::song_id_not_convertible, "song_id"), entry(1, "曲", {{"song_id", nullptr}}), 1,
         "song_id を整数として読めません: None"},
        {at(K::not_whole_number, "volume"), entry(1, "曲", {{"volume", 1.5}}), 1, "整数ではない値です: 1.5"},
        {at(K::not_whole_number, "volume"), entry(1, "曲", {{"volume", "1.0"}}), 1, "整数ではない値です: 「1.0」"},
        {at(K::level_out_of_range, "SPA_level"), entry(1, "曲", {{"SPA_level", 150}}), 1, "0〜99 の範囲外です: 150"},
        {at(K::number_stored_as_text, "song_id"), entry(1, "曲", {{"song_id", "0100"}}), 1,
         "数値が文字列で入っています: 「0100」（編集すると 100 になります）"},
        {at(K::number_stored_as_text, "volume"), entry(1, "曲", {{"volume", " "}}), 1,
         "数値が文字列で入っています: 「 」（編集すると 100 になります）"},
        {at(K::text_stored_as_other_kind, "title"), entry(1, "曲", {{"title", 7}}), 1,
         "文字列ではない値です: 7（編集すると文字列「7」になります）"},
        {at(K::text_stored_as_other_kind, "title"), entry(1, "曲", {{"title", json::Array{"", ""}}}), 1,
         "文字列ではない値です: [\"\", \"\"]（編集すると文字列「[\"\", \"\"]」になります）"},
        {at(K::empty_title, "title"), entry(1, ""), 1, "タイトルが空です"},
        {at(K::unreadable_characters, "artist"), entry(1, "曲", {{"artist", "\uFFFD"}}), 1,
         "読み取れなかった文字（\uFFFD）が入っています"},
        {at(K::missing_keys, "subtitle"), entry(1, "曲", {}, {"unk_unused", "subtitle"}), 1,
         "キーがありません: subtitle, unk_unused（編集すると追加されます。このままでは保存できません）"},
        {at(K::not_whole_number, "volume"), entry(1, "曲", {{"volume", long_title}}), 1,
         "整数ではない値です: 「" + std::string(199, 'a') + "…」"},
    };
    for (const auto& c : cases) EXPECT_EQ(editing::problem_text(c.problem, c.entry, c.sharing), c.text) << c.text;
}

// Rows as a window draws them, one text per row.
std::string row_text(const editing::ProblemCells& cells) {
    // Joining the four cells lets one string comparison cover the whole row. For an entry that is
    // not an object the first three are blank.
    return cells.song_id + " | " + cells.title + " | " + cells.key + " | " + cells.text;
}

// The cells are read from the entries as they are now, so `entries` must be the document the list
// last checked or followed.
std::vector<std::string> drawn_rows(const ProblemList& list, const std::vector<json::Value>& entries) {
    std::vector<std::string> rows;
    for (std::size_t row = 0; row < list.rows().size(); ++row) rows.push_back(row_text(list.cells(row, entries)));
    return rows;
}

// A document, its problem list and a window that draws the list's rows and redraws only
// what each update names.
class FollowedDocument : public ::testing::Test {
protected:
    // Must come before follow() or edit(), which build on the rows and the window set up here.
    void load(std::vector<json::Value> loaded) {
        entries = std::move(loaded);
        list.check(entries);
        window = drawn_rows(list, entries);
    }

    // Follows `change`, which `entries` already shows, and checks the list and the window
    // against a list that looks at the document anew.
    editing::ProblemRowsUpdate follow(const DocumentChange& change) {
        // The list is given the changed document and a description of the change; it has no other
        // way here to learn what happened.
        const editing::ProblemRowsUpdate update = list.follow(change, entries);
        if (update.all) {
            window = drawn_rows(list, entries);
        } else {
            // The splices are applied in the order given, and each position counts the rows as the
            // earlier splices have left them. With {1, 0, 2} and then {4, 3, 3}, the 4 already
            // includes the two rows inserted at 1.
            for (const editing::RowSplice& splice : update.splices) {
                const auto at = window.begin() + static_cast<std::ptrdiff_t>(splice.at);
                window.erase(at, at + static_cast<std::ptrdiff_t>(splice.removed));
                std::vector<std::string> inserted;
                // The new rows are read from the list in its final state, so splice.at must be
                // right both for the window at this step and for the finished list.
                for (std::size_t row = splice.at; row < splice.at + splice.inserted; ++row)
                    inserted.push_back(row_text(list.cells(row, entries)));
                // The position is worked out again because the erase above invalidates the
                // iterator `at`.
                window.insert(window.begin() + static_cast<std::ptrdiff_t>(splice.at), inserted.begin(), inserted.end());
            }
        }
        // Comparing the rows alone would miss a change of wording: when a third song joins a pair,
        // the pair's problems stay equal while their texts go from "ほかの 1 曲" to "ほかの 2 曲". The
        // window comparison catches a splice that leaves such a row out.
        ProblemList fresh;
        fresh.check(entries);
        EXPECT_EQ(list.rows(), fresh.rows());
        EXPECT_EQ(window, drawn_rows(fresh, entries));
        return update;
    }

    // Sets the value before telling the list, as follow() requires. The entry at `index` must be
    // an object.
    void edit(std::size_t index, const std::string& key, json::Value value) {
        entries[index].as_object().set(key, std::move(value));
        follow(DocumentChange::edited(index));
    }

    std::vector<std::string> kinds_and_keys() const {
        std::vector<std::string> rows;
        for (const Problem& problem : list.rows())
            rows.push_back(std::to_string(problem.entry_index) + " " + std::string(problem.key) + " " +
                           std::to_string(static_cast<int>(problem.kind)));
        return rows;
    }

    std::vector<json::Value> entries;
    ProblemList list;
    // Carried from one follow() to the next and redrawn in full only when the update says `all`,
    // so it shows whether the splices were enough.
    std::vector<std::string> window;
};

// Ids are grouped by the number they convert to, so "0001" shares with 1. The two "abc" entries do
// not convert and form no group, and the bare value 1 is not a song with id 1. Within an entry the
// row about sharing comes first.
TEST_F(FollowedDocument, SharedSongIdsGiveEveryMemberARow) {
    load({entry(1, "a"), entry(2, "b"), entry(1, "c", {{"song_id", "0001"}}), entry(3, "d"),
          entry(1, "e", {{"song_id", "abc"}}), entry(1, "f", {{"song_id", "abc"}}), json::Value(1)});
    const std::vector<std::string> expected = {
        "1 | a | song_id | ほかの 1 曲と song_id が同じです",
        "1 | c | song_id | ほかの 1 曲と song_id が同じです",
        "1 | c | song_id | 数値が文字列で入っています: 「0001」（編集すると 1 になります）",
        "abc | e | song_id | song_id を整数として読めません: 「abc」",
        "abc | f | song_id | song_id を整数として読めません: 「abc」",
        " |  |  | 曲のデータ（オブジェクト）ではない値です: 1（このままでは保存できません）",
    };
    EXPECT_EQ(window, expected);
    // Row numbers and entry indexes differ: entry 1 has no problem, so row 1 belongs to entry 2.
    // The button counts rows, six here, although only five entries have problems.
    EXPECT_EQ(list.rows()[1].entry_index, 2u);
    EXPECT_EQ(editing::problem_button_text(list.rows().size()), "問題 6");
}

TEST_F(FollowedDocument, EditsOfSongIdsMoveSongsBetweenGroups) {
    // The ids 2 and 2 form the only group at the start, which gives two rows.
    load({entry(1, "a"), entry(2, "b"), entry(2, "c"), entry(3, "d"), entry(4, "e")});
    edit(0, "song_id", 2);  // joins the group of 2: three rows
    EXPECT_EQ(window[0], "2 | a | song_id | ほかの 2 曲と song_id が同じです");
    edit(1, "song_id", 3);  // leaves it for the group of 3
    edit(0, "song_id", 5);  // the group of 2 has one song left: its row goes
    EXPECT_EQ(window, (std::vector<std::string>{"3 | b | song_id | ほかの 1 曲と song_id が同じです",
                                                "3 | d | song_id | ほかの 1 曲と song_id が同じです"}));
    edit(4, "song_id", "abc");
    edit(4, "song_id", "3");
    // The text "3" joins the group of 3, making three rows about sharing; the fourth says that
    // this id is a number stored as text.
    EXPECT_EQ(window.size(), 4u);
}

// Each step is checked inside follow(), which is why few results are stated here. The steps are
// chosen so that entries with problems lie behind the changed place and their indexes have to
// move.
TEST_F(FollowedDocument, InsertionsRemovalsAndReordersCarryTheRowsAlong) {
    load({entry(1, "a"), entry(2, ""), entry(2, "c"), entry(3, "d", {{"SPN_level", 150}}), entry(4, "e")});
    entries.insert(entries.begin(), entry(3, "new"));
    follow(DocumentChange::inserted(0));
    // Lands between the two songs with id 2: the first keeps index 2 while the second moves from 3
    // to 4, so the group's indexes cannot all be shifted alike.
    entries.insert(entries.begin() + 3, entry(7, "", {{"volume", "x"}}));
    follow(DocumentChange::inserted(3));
    entries.push_back(entry(2, "end"));
    follow(DocumentChange::inserted(entries.size() - 1));
    entries.erase(entries.begin() + 4);  // a member of the group of 2, others before and after it
    follow(DocumentChange::removed(4));
    entries.erase(entries.begin());  // the group of 3 is left with one song
    follow(DocumentChange::removed(0));
    // Pairs each position with the index at the other end: with six entries, position 0 is paired
    // with 5. It has to describe the same reversal that is then done on `entries`.
    std::vector<std::size_t> before(entries.size());
    for (std::size_t i = 0; i < before.size(); ++i) before[i] = before.size() - 1 - i;
    std::reverse(entries.begin(), entries.end());
    EXPECT_TRUE(follow(DocumentChange::reordered(before)).all);
    entries.erase(entries.end() - 1);
    // After the erase, size() equals the index the last entry had, which is the one the change
    // must name.
    follow(DocumentChange::removed(entries.size()));
    entries.insert(entries.begin() + 1, json::Value("not a song"));
    follow(DocumentChange::inserted(1));
    edit(0, "title", 5);
    entries = {entry(9, ""), entry(9, "")};
    EXPECT_TRUE(follow(DocumentChange::replaced()).all);
}

TEST_F(FollowedDocument, AnEditRedrawsOnlyTheRowsItTouches) {
    std::vector<json::Value> loaded;
    // Titles are empty at 0, 10, 20, 30 and 40; the replacement of entry 20 below removes one of
    // them and makes it share id 19 with entry 19.
    for (int i = 0; i < 50; ++i) loaded.push_back(entry(i, i % 10 == 0 ? "" : "t"));
    loaded[20] = entry(19, "t");
    load(std::move(loaded));
    ASSERT_EQ(window.size(), 6u);  // four empty titles and the pair of 19

    entries[33].as_object().set("artist", "x");  // no problem before or after
    EXPECT_TRUE(follow(DocumentChange::edited(33)).empty());
    entries[30].as_object().set("title", "now named");
    // The rows belong to entries 0, 10, 19, 20, 30 and 40 in that order, so the one of entry 30 is
    // row 4. A splice reads as position, rows removed, rows inserted.
    EXPECT_EQ(follow(DocumentChange::edited(30)).splices, (std::vector<editing::RowSplice>{{4, 1, 0}}));
    entries[45].as_object().set("SPN_level", 100);
    // Five rows are left, and entry 45 comes after all of them, so its row is added at 5.
    EXPECT_EQ(follow(DocumentChange::edited(45)).splices, (std::vector<editing::RowSplice>{{5, 0, 1}}));
    // Leaving the pair of 19 for the song 40: the rows of 19, 20 and 40 change, and as no
    // rows lie between them, in one run.
    entries[20].as_object().set("song_id", 40);
    // Entry 19 loses its row, entry 20 keeps one and entry 40 now has two, sharing and empty
    // title: three rows out, three in.
    EXPECT_EQ(follow(DocumentChange::edited(20)).splices, (std::vector<editing::RowSplice>{{2, 3, 3}}));
    entries[1].as_object().set("title", "");
    entries[1].as_object().set("song_id", 40);
    // Entry 1 brings two rows at position 1. The rows of entries 20 and 40 then start at 4, behind
    // that of entry 10, and are redrawn because each now shares its id with two songs.
    EXPECT_EQ(follow(DocumentChange::edited(1)).splices,
              (std::vector<editing::RowSplice>{{1, 0, 2}, {4, 3, 3}}));
}

// The entry counts give the mismatch away: an edit keeps the number of entries, yet there are
// three instead of two, and a removal would leave two, not none. The list must then start over
// rather than trust indexes that no longer fit.
TEST_F(FollowedDocument, AChangeThatDoesNotFitMakesItLookAtEverything) {
    load({entry(1, "a"), entry(1, "b")});
    const std::uint64_t version = list.version();
    entries.push_back(entry(1, "c"));  // the list was not told
    EXPECT_TRUE(follow(DocumentChange::edited(0)).all);
    EXPECT_GT(list.version(), version);
    entries.clear();
    EXPECT_TRUE(follow(DocumentChange::removed(0)).all);
    EXPECT_TRUE(list.rows().empty());
}

// An edit that leaves the rows alone keeps the version, so a reader can compare versions to tell
// whether the rows changed. The emptied title adds a row and raises it by exactly one.
TEST_F(FollowedDocument, VersionCountsOnlyChangesOfTheRows) {
    load({entry(1, "a"), entry(2, "b")});
    const std::uint64_t version = list.version();
    edit(0, "artist", "x");
    EXPECT_EQ(list.version(), version);
    edit(0, "title", "");
    EXPECT_EQ(list.version(), version + 1);
}

}  // namespace
