/*
 * Drives EditModel through edits, undo, redo, saves and loads, and compares the entries, marks,
 * labels and step count it ends with. Most short sequences sit in one table that starts from the
 * same three songs, while separate tests cover member order, reported changes, failing calls and
 * the size of the history. Edits go in as whole entries: a helper copies the current entry, sets
 * some members and commits the result, and the model works out what changed. The last test makes
 * random edits and keeps its own copy of the document after each step, to check the history
 * against.
 */
#include "editing/edit_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "document/song_entry.h"
#include "editing/form_rules.h"

namespace {

using document::SongId;
using editing::CommitKind;
using editing::EditModel;
using Marks = std::set<SongId>;

// Members are set in the order song_id, title, then `more`, which fixes their places in the entry.
json::Value song(std::int64_t id, std::string_view title,
                 std::initializer_list<std::pair<std::string_view, json::Value>> more = {}) {
    json::Object entry;
    entry.set("song_id", id);
    entry.set("title", title);
    for (const auto& [key, value] : more) entry.set(key, value);
    return entry;
}

// Songs 3 "c", 1 "a", 2 "b", as loaded.
EditModel three_songs() {
    EditModel model;
    // The ids are out of order so that a sort has something to move: 3, 1, 2 becomes 1, 2, 3. The
    // subtitle is there for the case that replaces it with its fixed value.
    model.load(json::Value(32), {song(3, "c", {{"subtitle", "[HARD]"}}), song(1, "a"), song(2, "b")});
    return model;
}

// Entry `index` with `members` set, as a merge with the form gives it: members it has
// keep their places, new ones follow.
json::Object merged(const EditModel& model, std::size_t index,
                    std::initializer_list<std::pair<std::string_view, json::Value>> members) {
    json::Object entry = model.entries()[index].as_object();
    for (const auto& [key, value] : members) entry.set(key, value);
    return entry;
}

// The run is named after the key, so repeated typing into one member of one song grows a single
// step. The empty label leaves the wording to the model, which makes "title の入力" from the member
// that changed.
void typing(EditModel& model, std::size_t index, std::string_view key, std::string_view text) {
    model.commit(index, merged(model, index, {{key, text}}), {"typing " + std::string(key), {}});
}

// The id is worked out from the entries as they are now; with ids 3, 1 and 2 the new song gets 4.
editing::DocumentChange add_new(EditModel& model) {
    return model.add_new_entry(document::next_free_song_id(model.entries()));
}

// An entry without a title gives "-", which keeps it apart from one whose title is empty. Each
// entry has to be an object here.
std::vector<std::string> titles(const EditModel& model) {
    std::vector<std::string> out;
    for (const json::Value& entry : model.entries()) {
        const json::Value* title = entry.as_object().find("title");
        out.emplace_back(title ? title->as_string() : "-");
    }
    return out;
}

// Wrapping both lists in arrays lets one json::identical call compare the number of entries, their
// order and their contents.
bool same_document(const std::vector<json::Value>& a, const std::vector<json::Value>& b) {
    return json::identical(json::Value(json::Array(a)), json::Value(json::Array(b)));
}

// State of the model after a sequence. An empty label means there is nothing to undo or redo, and
// `steps` counts undone steps too: after one edit and one undo it is still 1.
struct Expected {
    std::vector<std::string> titles;
    Marks marks;
    bool modified;
    std::string undo_label;
    std::string redo_label;
    std::size_t steps;
};

TEST(EditModel, SequencesOfEdits) {
    const struct {
        const char* name;
        std::function<void(EditModel&)> edits;
        Expected expected;
    } cases[] = {
        {"a run of typing is one step",
         [](EditModel& m) {
             // Both commits carry the run name "typing title" for the same song, so the second
             // widens the first step from "c" → "cx" to "c" → "cxy".
             typing(m, 0, "title", "cx");
             typing(m, 0, "title", "cxy");
         },
         {{"cxy", "a", "b"}, {3}, true, "title の入力", "", 1}},
        {"undoing the run takes all of it back",
         [](EditModel& m) {
             // One undo goes from "cxy" straight to "c", since "cx" was inside the run. The
             // document then equals the loaded one, so the mark goes as well.
             typing(m, 0, "title", "cx");
             typing(m, 0, "title", "cxy");
             m.undo();
         },
         {{"c", "a", "b"}, {}, false, "", "title の入力", 1}},
        {"a run ends when asked",
         [](EditModel& m) {
             typing(m, 0, "title", "cx");
             m.end_run();
             typing(m, 0, "title", "cxy");
         },
         {{"cxy", "a", "b"}, {3}, true, "title の入力", "", 2}},
        {"typing into another song is another step",
         [](EditModel& m) {
             typing(m, 0, "title", "cx");
             typing(m, 1, "title", "ax");
         },
         {{"cx", "ax", "b"}, {1, 3}, true, "title の入力", "", 2}},
        {"a commit that changes nothing is no step",
         [](EditModel& m) { EXPECT_FALSE(m.commit(1, merged(m, 1, {{"title", "a"}}), {})); },
         {{"c", "a", "b"}, {}, false, "", "", 0}},
        {"typing back to where the run started is no step",
         [](EditModel& m) {
             // The second commit does change the entry, from "ax" to "a", but the run as a whole
             // then changes nothing. Its step is taken out of the history, leaving 0 steps and not
             // one empty step.
             typing(m, 1, "title", "ax");
             typing(m, 1, "title", "a");
         },
         {{"c", "a", "b"}, {}, false, "", "", 0}},
        {"a run that came back to where it started is over: it grows no other step",
         [](EditModel& m) {
             // The artist step is there to be left alone. Once the title run has cancelled itself
             // out, the next typing has to open a step of its own and not widen the one that is
             // now newest, hence 2 steps.
             typing(m, 1, "artist", "z");
             m.end_run();
             typing(m, 1, "title", "ax");
             typing(m, 1, "title", "a");
             EXPECT_FALSE(m.run_is_open("typing title"));
             typing(m, 1, "title", "ab");
         },
         {{"c", "ab", "b"}, {1}, true, "title の入力", "", 2}},
        {"a run ends at a save, so typing back after it is a change of its own",
         [](EditModel& m) {
             // The save closes the run "c" → "ca". Typing "c" then opens a second step, "ca" takes
             // it away again, and the last "c" opens it once more: 2 steps, with song 3 marked as
             // different from the save.
             typing(m, 0, "title", "ca");
             m.mark_saved();
             typing(m, 0, "title", "c");
             typing(m, 0, "title", "ca");
             typing(m, 0, "title", "c");
         },
         {{"c", "a", "b"}, {3}, true, "title の入力", "", 2}},
        {"a run takes back the members it added",
         [](EditModel& m) {
             // volume is new to this song, so it lands after song_id and title. Erasing index
             // size() - 1 = 2 therefore removes it, and with the title back at "a" the entry is as
             // the run found it.
             m.commit(1, merged(m, 1, {{"title", "ax"}, {"volume", 100}}), {"typing title", {}});
             json::Object back = m.entries()[1].as_object();
             back.erase(back.size() - 1);
             back.set("title", "a");
             m.commit(1, back, {"typing title", {}});
         },
         {{"c", "a", "b"}, {}, false, "", "", 0}},
        {"several fields in one commit",
         [](EditModel& m) { m.commit(1, merged(m, 1, {{"title", "A"}, {"volume", 90}}), {}); },
         {{"c", "A", "b"}, {1}, true, "title, volume の入力", "", 1}},
        {"a named run, such as a chart import",
         [](EditModel& m) {
             // The run name joins commits even when they touch different members. A label given
             // with the run is used as it stands, in place of one made from the member names.
             m.commit(1, merged(m, 1, {{"title", "T"}}), {"import 1", "BMSの取り込み"});
             m.commit(1, merged(m, 1, {{"genre", "G"}}), {"import 1", "BMSの取り込み"});
         },
         {{"c", "T", "b"}, {1}, true, "BMSの取り込み", "", 1}},
        {"new, undone",
         [](EditModel& m) {
             add_new(m);
             m.undo();
         },
         {{"c", "a", "b"}, {}, false, "", "曲の追加 (song_id 4)", 1}},
        {"new",
         [](EditModel& m) { add_new(m); },
         {{"c", "a", "b", ""}, {4}, true, "曲の追加 (song_id 4)", "", 1}},
        {"delete",
         [](EditModel& m) { m.delete_entry(1); },
         {{"c", "b"}, {-1}, true, "曲の削除 (song_id 1)", "", 1}},
        {"delete, undone and redone",
         [](EditModel& m) {
             // The redo has to bring back the mark as well as remove the entry again.
             m.delete_entry(1);
             m.undo();
             m.redo();
         },
         {{"c", "b"}, {-1}, true, "曲の削除 (song_id 1)", "", 1}},
        {"sort marks nothing but changes the document",
         [](EditModel& m) { ASSERT_TRUE(m.sort_by_song_id()); },
         {{"a", "b", "c"}, {}, true, "song_idで並び替え", "", 1}},
        {"sort, undone",
         [](EditModel& m) {
             m.sort_by_song_id();
             m.undo();
         },
         {{"c", "a", "b"}, {}, false, "", "song_idで並び替え", 1}},
        {"a sort of sorted entries is no step",
         [](EditModel& m) {
             m.sort_by_song_id();
             EXPECT_FALSE(m.sort_by_song_id());
         },
         {{"a", "b", "c"}, {}, true, "song_idで並び替え", "", 1}},
        {"undoing past the save",
         [](EditModel& m) {
             // After the save the clean state lies one step ahead. Undoing moves away from it, so
             // song 1 is marked although its title is the one that was loaded.
             typing(m, 1, "title", "ax");
             m.mark_saved();
             m.undo();
         },
         {{"c", "a", "b"}, {1}, true, "", "title の入力", 1}},
        {"redoing back to the save",
         [](EditModel& m) {
             typing(m, 1, "title", "ax");
             m.mark_saved();
             m.undo();
             m.redo();
         },
         {{"c", "ax", "b"}, {}, false, "title の入力", "", 1}},
        {"a new change after undoing past the save: the saved document is gone",
         [](EditModel& m) {
             // The saved title "ax" was reachable only by redo, and typing into song 2 drops that
             // step. Undoing the new step therefore cannot make the document clean: the mark on
             // song 1 stays and the model remains modified.
             typing(m, 1, "title", "ax");
             m.mark_saved();
             m.undo();
             typing(m, 2, "title", "bx");
             m.undo();
         },
         {{"c", "a", "b"}, {1}, true, "", "title の入力", 1}},
        {"a new change after undoing drops what could be redone",
         [](EditModel& m) {
             // The undone step for song 4 is discarded by the deletion, so one step is left and
             // nothing can be redone.
             add_new(m);
             m.undo();
             m.delete_entry(0);
         },
         {{"a", "b"}, {-1}, true, "曲の削除 (song_id 3)", "", 1}},
        {"keys the form does not show, set to their fixed values",
         [](EditModel& m) {
             const auto outcome = m.commit(0, merged(m, 0, {{"subtitle", ""}}), {});
             // An ASSERT leaves only this lambda, which is enough to protect the dereference after
             // it; the checks on the model still run.
             ASSERT_TRUE(outcome);
             EXPECT_EQ(outcome->fixed_keys_replaced, std::vector<std::string>{"subtitle"});
         },
         {{"c", "a", "b"}, {3}, true, "固定値への置き換え (song_id 3)", "", 1}},
        {"a new song id marks the old and the new one",
         [](EditModel& m) { m.commit(1, merged(m, 1, {{"song_id", 30}}), {}); },
         {{"c", "a", "b"}, {1, 30}, true, "song_id の入力", "", 1}},
        {"a document that differs from its file from the start",
         [](EditModel& m) {
             // The difference belongs to no song and no step, so marks are empty, yet undoing
             // every step still leaves the model modified.
             m.mark_unsaved();
             typing(m, 1, "title", "ax");
             m.undo();
         },
         {{"c", "a", "b"}, {}, true, "", "title の入力", 1}},
        {"a load forgets the history",
         [](EditModel& m) {
             typing(m, 1, "title", "ax");
             m.load(json::Value(1), {song(9, "z")});
         },
         {{"z"}, {}, false, "", "", 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh model for each case, so no history, marks or open run carries over from the one
        // before.
        EditModel model = three_songs();
        c.edits(model);
        EXPECT_EQ(titles(model), c.expected.titles);
        EXPECT_EQ(model.marks(), c.expected.marks);
        EXPECT_EQ(model.is_modified(), c.expected.modified);
        EXPECT_EQ(model.undo_label(), c.expected.undo_label);
        EXPECT_EQ(model.redo_label(), c.expected.redo_label);
        EXPECT_EQ(model.step_count(), c.expected.steps);
    }
}

TEST(EditModel, UndoPutsMembersBackInTheirPlaces) {
    EditModel model;
    model.load(json::Value(32), {song(1, "a", {{"extra", json::Array{1, 2}}})});
    // Copied before the commit, to have the loaded entry to compare with after the undo.
    const json::Value before = model.entries()[0];
    json::Object committed = editing::merge_preserve_unknown(before.as_object(), [] {
        json::Object form = document::default_entry();
        form.set("song_id", 1);
        form.set("title", "b");
        return form;
    }());
    model.commit(0, committed, {});
    // The form supplies the known keys and the merge keeps "extra", hence one more than
    // KNOWN_KEY_COUNT. The undo then has to remove the added members without disturbing the three
    // that were loaded.
    EXPECT_EQ(model.entries()[0].as_object().size(), document::KNOWN_KEY_COUNT + 1);
    model.undo();
    EXPECT_TRUE(json::identical(model.entries()[0], before));
    model.redo();
    EXPECT_TRUE(json::identical(model.entries()[0], json::Value(committed)));
}

TEST(EditModel, ReportsWhatEachChangeDid) {
    using Kind = editing::DocumentChange::Kind;
    EditModel model = three_songs();
    EXPECT_EQ(add_new(model).kind, Kind::entry_inserted);
    EXPECT_EQ(model.undo().change.kind, Kind::entry_removed);
    const editing::DocumentChange deleted = model.delete_entry(1);
    EXPECT_EQ(deleted.kind, Kind::entry_removed);
    EXPECT_EQ(deleted.index, 1u);
    const editing::HistoryMove back = model.undo();
    EXPECT_EQ(back.change.kind, Kind::entry_inserted);
    EXPECT_EQ(back.change.index, 1u);
    EXPECT_EQ(back.label, "曲の削除 (song_id 1)");
    // before[i] is the old index of the entry now at i. Ids 3, 1, 2 sort to 1, 2, 3, which came
    // from indexes 1, 2 and 0. The undo reports the inverse: 3 comes from index 2, 1 from 0 and 2
    // from 1.
    EXPECT_EQ(model.sort_by_song_id()->before, (std::vector<std::size_t>{1, 2, 0}));
    EXPECT_EQ(model.undo().change.before, (std::vector<std::size_t>{2, 0, 1}));
}

TEST(EditModel, FailingChangesChangeNothing) {
    EditModel model;
    model.load(json::Value(32), {song(2, "b"), json::Value(json::Object()), song(1, "a")});
    // A commit accepts an id that is no integer; it is the sort that needs to convert it and
    // throws. The entries and the step count must then be as they were before the call.
    model.commit(1, merged(model, 1, {{"song_id", "x"}}), {});
    ASSERT_EQ(model.step_count(), 1u);
    EXPECT_THROW(model.sort_by_song_id(), document::SongIdError);
    EXPECT_EQ(titles(model), (std::vector<std::string>{"b", "-", "a"}));
    EXPECT_EQ(model.step_count(), 1u);

    // The load also clears the step made above, so a modified model at the end could only come
    // from the failed commit.
    model.load(json::Value(32), {json::Value("not an object")});
    EXPECT_THROW(model.commit(0, json::Object(), {}), std::runtime_error);
    EXPECT_FALSE(model.is_modified());
}

// Steps of about 40 KB each: past 64 MiB the oldest go. The marks of the steps that went
// stay, since the saved document can no longer be reached.
TEST(EditModel, TheHistoryKeepsItsSizeAndTheMarksOfWhatItDropped) {
    EditModel model = three_songs();
    const std::string long_text(20'000, 'x');
    for (int i = 0; i < 2200; ++i) {
        // Songs 3 and 1 are edited once each, in the first two steps, and song 2 takes the rest.
        // The steps of the first two are thus among those dropped, which tests that their marks
        // outlive them.
        const std::size_t index = i < 3 ? static_cast<std::size_t>(i) : 2;
        model.commit(index, merged(model, index, {{"title", long_text + std::to_string(i)}}), {});
        EXPECT_LE(model.history_bytes(), EditModel::HISTORY_BYTES);
    }
    // At about 40,000 bytes a step, 64 MiB holds roughly 1,677 of the 2,200.
    EXPECT_LT(model.step_count(), 2200u);
    while (model.can_undo()) model.undo();
    // Undoing as far as possible stops at the oldest step kept. The first commit is no longer in
    // the history, so title "c" cannot come back and the entry still ends in "0".
    EXPECT_TRUE(model.is_modified());
    EXPECT_EQ(model.marks(), (Marks{1, 2, 3}));
    EXPECT_EQ(model.entries()[0].as_object().find("title")->as_string(), long_text + "0");

    EditModel small = three_songs();
    // The empty run name keeps these commits apart although they change the same member of the
    // same song, which gives 1,500 steps.
    for (int i = 0; i < 1500; ++i) small.commit(0, merged(small, 0, {{"title", std::to_string(i)}}), {});
    EXPECT_EQ(small.step_count(), 1500u);  // far below the size limit: nothing goes
}

// The size limit wins over everything but the newest step, which stays however large; a
// run that grows past the limit drops the steps before it like a new step does.
TEST(EditModel, TheNewestStepStaysWhateverItsSize) {
    constexpr std::size_t LIMIT = 100'000;
    // Hides the function of the same name, to build the model with the small limit.
    const auto three_songs = [] {
        EditModel model(LIMIT);
        model.load(json::Value(32), {song(3, "c"), song(1, "a"), song(2, "b")});
        return model;
    };
    EditModel model = three_songs();
    typing(model, 1, "title", "small");
    const std::string huge(LIMIT + 1, 'h');
    // This title alone is over the limit, so the step before it goes and this one stays as the
    // newest.
    model.commit(0, merged(model, 0, {{"title", huge}}), {});
    EXPECT_EQ(model.step_count(), 1u);
    EXPECT_EQ(model.undo_label(), "title の入力");
    // The new step is tiny, but the huge one is no longer the newest and does not fit, so it goes:
    // again 1 step.
    model.commit(2, merged(model, 2, {{"title", "after"}}), {});
    EXPECT_EQ(model.step_count(), 1u);

    EditModel growing = three_songs();
    typing(growing, 1, "title", "small");
    growing.end_run();
    const std::string half(LIMIT / 2, 'g');
    // Half the limit leaves room for the small step, so both are kept. Doubling the text in the
    // same run adds no step but takes the run past the limit, and the small step goes.
    typing(growing, 0, "title", half);
    EXPECT_EQ(growing.step_count(), 2u);
    typing(growing, 0, "title", half + half);
    EXPECT_EQ(growing.step_count(), 1u);
    // The newest step may exceed the limit, so the bound is looser than LIMIT: 100,000 + 3 ×
    // 50,000 = 250,000 bytes.
    EXPECT_LE(growing.history_bytes(), LIMIT + half.size() * 3);
}

// A sort keeps the entries that moved, not a place for every entry: one song whose id
// changed moves once however long the document is.
TEST(EditModel, ASortKeepsOnlyTheEntriesThatMoved) {
    std::vector<json::Value> songs;
    for (int i = 0; i < 10'000; ++i) songs.push_back(song(1000 + i, "t"));
    EditModel model;
    model.load(json::Value(32), songs);
    // Ids run from 1000 to 10999, so song 1005 becomes the largest and belongs at the end. The
    // 9,994 songs after it each shift by one place, though only one song really moves.
    model.commit(5, merged(model, 5, {{"song_id", 999'999}}), {});
    const std::size_t before_sort = model.history_bytes();
    ASSERT_TRUE(model.sort_by_song_id());
    // Even one byte for each entry would come to 10,000, so growth below 1,000 shows that the step
    // holds no full list of places.
    EXPECT_LT(model.history_bytes() - before_sort, 1000u);
    EXPECT_EQ(model.entries().back().as_object().find("song_id")->as_int64(), 999'999);
    model.undo();
    // Undoes the sort alone: the changed id stays, back at index 5 with 1006 after it.
    EXPECT_EQ(model.entries()[5].as_object().find("song_id")->as_int64(), 999'999);
    EXPECT_EQ(model.entries()[6].as_object().find("song_id")->as_int64(), 1006);
}

// Random edits, undone and redone, against the documents they made one after another.
TEST(EditModel, RandomEditsUndoneAndRedone) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        // Seeded from the loop, so a failing seed, named by the trace, can be run again with the
        // same edits.
        std::mt19937 random(seed);
        // n must be at least 1, since n - 1 would wrap around for 0.
        const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
        EditModel model = three_songs();
        const std::vector<json::Value> original = model.entries();
        // The document after each step; the one at the position of the history is current.
        std::vector<std::vector<json::Value>> documents = {original};
        std::size_t position = 0;
        const auto done = [&] {
            // Drops the documents that could have been redone, as the model drops their steps. At
            // position 2 of documents 0 to 4, position becomes 3, documents 0 to 2 are kept and
            // the new one is stored at 3.
            documents.resize(++position);
            documents.push_back(model.entries());
        };
        for (int round = 0; round < 120; ++round) {
            const std::size_t count = model.entries().size();
            const std::size_t index = count > 0 ? pick(count) : 0;
            const auto commit = [&](std::string_view key, json::Value value) {
                // A commit that sets a member to the value it already has makes no step, so it
                // must not add a document either.
                if (model.commit(index, merged(model, index, {{key, std::move(value)}}), {})) done();
            };
            // With no entries left there is nothing to edit or delete, so a song is added.
            switch (count > 0 ? pick(8) : 4) {
                case 0: EXPECT_FALSE(model.commit(index, merged(model, index, {}), {})); break;
                case 1: commit("title", std::to_string(pick(4))); break;
                case 2: commit("extra" + std::to_string(pick(3)), std::to_string(pick(4))); break;
                // Ids from 0 to 8 repeat often, so sorts meet equal ids. They stay integers, so no
                // sort throws.
                case 3: commit("song_id", static_cast<std::int64_t>(pick(9))); break;
                case 4:
                    add_new(model);
                    done();
                    break;
                case 5:
                    model.delete_entry(index);
                    done();
                    break;
                case 6:
                    if (model.sort_by_song_id()) done();
                    break;
                case 7:
                    // Redo is tried when the draw is against undo or nothing can be undone. If
                    // neither is possible the round changes nothing, and the comparison below
                    // still holds.
                    if (pick(2) && model.can_undo()) {
                        model.undo();
                        --position;
                    } else if (model.can_redo()) {
                        model.redo();
                        ++position;
                    }
                    break;
            }
            // Stops at the first round that differs, since the later ones would fail for the same
            // reason.
            ASSERT_TRUE(same_document(model.entries(), documents[position])) << "round " << round;
        }
        while (model.can_redo()) model.redo();
        // Taken after redoing to the end, because the rounds may have stopped with steps undone;
        // the final redo leads back to this document and these marks.
        const std::vector<json::Value> edited = model.entries();
        const Marks marks = model.marks();
        while (model.can_undo()) model.undo();
        EXPECT_TRUE(same_document(model.entries(), original));
        // Nothing was saved along the way, so the loaded document is still the clean one and no
        // mark may be left.
        EXPECT_TRUE(model.marks().empty());
        EXPECT_FALSE(model.is_modified());
        while (model.can_redo()) model.redo();
        EXPECT_TRUE(same_document(model.entries(), edited));
        EXPECT_EQ(model.marks(), marks);
    }
}

}  // namespace
