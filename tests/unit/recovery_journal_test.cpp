// The recovery journal: every kind of change journaled and replayed onto the data file as
// the editor reads it after a crash, random histories, what the journal's file does over
// its life, and the journals that are found but never replayed.
#include "editing/recovery_journal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "editing/journal_files.h"
#include "editing/journal_format.h"
#include "editing/journal_framing.h"
#include "editing/journal_texts.h"
#include "journal_fixture.h"
#include "json/text.h"
#include "platform/file_read.h"
#include "platform/utf8_path.h"

namespace {

using namespace journal_test;
using editing::FoundJournal;
using editing::ReplayResult;

// Short names keep the expected lists in the tests readable. A value outside the enum gives "?",
// so it shows up as a mismatch in a comparison instead of ending the run.
std::string kind_name(editing::RecordKind kind) {
    switch (kind) {
        case editing::RecordKind::added: return "add";
        case editing::RecordKind::grown: return "grow";
        case editing::RecordKind::dropped: return "drop";
        case editing::RecordKind::undone: return "undo";
        case editing::RecordKind::redone: return "redo";
        case editing::RecordKind::marked_unsaved: return "unsaved";
        case editing::RecordKind::earlier_done: return "earlier_done";
        case editing::RecordKind::earlier_undone: return "earlier_undone";
    }
    return "?";
}

// The kinds of the records after the header of the journal at `path`.
std::vector<std::string> record_kinds(const fs::path& path) {
    // The scan's records are views into `bytes`, so the string has to outlive the scan.
    const std::string bytes = platform::read_file_bytes(path);
    const editing::RecordScan scan = editing::scan_records(bytes);
    std::vector<std::string> kinds;
    // Record 0 is the header, so the loop starts at 1. A journal without a single whole record
    // gives an empty list.
    for (std::size_t i = 1; i < scan.records.size(); ++i) {
        kinds.push_back(kind_name(editing::record_from_json(scan.records[i].text).kind));
    }
    return kinds;
}

// Binary mode keeps line breaks as they are, which matters because the records are framed by
// length and hash. The temporary stream is closed at the end of the statement, so the bytes are in
// the file before the caller reads it.
void write_bytes(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Commits the whole entry with a new title under a run key, as typing does. Consecutive calls on
// one entry join into one undo step and are journaled as "add", then "grow". A test that needs a
// separate step calls end_run() or makes another kind of change in between.
void type(EditModel& model, std::size_t index, std::string_view text) {
    model.commit(index, with_member(model, index, "title", text), {"typing title", {}});
}

// `records` lists what the file holds after the final flush, which need not be one record per
// edit: a save, or an undo back to the file's document, ends the journal, and the records before
// it are gone.
struct KindCase {
    const char* name;
    std::function<void(EditModel&, const std::function<void()>& save)> edits;
    std::vector<std::string> records;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// KindCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const KindCase& kind_case, std::ostream* out) { *out << kind_case.name; }

class EachKindOfChange : public JournalTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(EachKindOfChange, IsReplayedAsItWasMade) {
    // The edits run on the fixture's model, which the journal follows. `save` is passed in because
    // saving also involves the journal, and so is the fixture's work and not the model's alone.
    GetParam().edits(model_, [this] { save(); });
    ASSERT_FALSE(journal_->flush());
    // path() is empty while there is no journal, so this has to hold before the next line
    // dereferences it.
    ASSERT_TRUE(journal_->path());
    EXPECT_EQ(record_kinds(*journal_->path()), GetParam().records);
    ReplayResult result;
    const std::unique_ptr<EditModel> replay = replayed(&result);
    // The two checks differ: the counts cover only the readable changes, while whole_file_replayed
    // also tells that no bytes were left over after them.
    EXPECT_EQ(result.replayed, result.total);
    EXPECT_TRUE(result.whole_file_replayed);
    expect_alike(model_, *replay);
    // The steps taken back and done again are the same ones.
    if (model_.can_undo()) {
        // Both models move together, so a step that was replayed with the right entries but the
        // wrong way back is found here.
        model_.undo(), replay->undo();
        expect_alike(model_, *replay);
        model_.redo(), replay->redo();
        expect_alike(model_, *replay);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Journal, EachKindOfChange,
    ::testing::Values(
        KindCase{"a_member_changed",
                 [](EditModel& m, auto&) { m.commit(1, with_member(m, 1, "title", "新しい題"), {}); },
                 {"add"}},
        KindCase{"members_added_and_removed",
                 [](EditModel& m, auto&) {
                     json::Object added = with_member(m, 2, "extra", json::Value(json::Array{1, "二", nullptr}));
                     added.set("title", "x");
                     m.commit(2, added, {});
                     // Only the members the entry had first: "extra" goes again.
                     json::Object first;
                     // `now` refers into the model, so `first` is built completely before the
                     // commit replaces that entry. "extra" was added last and the loop stops one
                     // short of the end. Writing the bound as i + 1 < size also avoids the
                     // unsigned wrap that size - 1 would have on an empty object.
                     const json::Object& now = m.entries()[2].as_object();
                     for (std::size_t i = 0; i + 1 < now.size(); ++i) first.set(now.key(i).text(), now.value(i));
                     m.commit(2, first, {});
                 },
                 {"add", "add"}},
        KindCase{"values_of_every_kind",
                 [](EditModel& m, auto&) {
                     // Thirty digits do not fit a 64-bit integer, so the number is made from its
                     // decimal text and must come back from the journal digit for digit.
                     json::Object entry =
                         with_member(m, 0, "song_id", json::integer_from_decimal("-123456789012345678901234567890"));
                     // The raw string leaves the escapes to the JSON parser. The values are hard
                     // to carry through text: NaN and -Infinity are not standard JSON, -0.0 must
                     // keep its sign, a lone surrogate is not valid Unicode text, and a NUL would
                     // end a C string.
                     entry.set("extra",
                               json::parse(R"([NaN, -0.0, 1e300, -Infinity, "\ud800 \u0000 改\n行", {"": null}])"));
                     m.commit(0, entry, {});
                 },
                 {"add"}},
        KindCase{"a_run_of_typing",
                 [](EditModel& m, auto&) {
                     type(m, 0, "a");
                     type(m, 0, "ab");
                     type(m, 0, "abc");
                 },
                 {"add", "grow", "grow"}},
        KindCase{"a_run_back_where_it_started",
                 [](EditModel& m, auto&) {
                     // The deletion keeps the document different from the file. Without it, typing
                     // the old title again would bring back the file's document, the journal would
                     // end, and there would be no "drop" record to look at.
                     m.delete_entry(4);
                     // Copied into a string of its own, because the commits below replace the
                     // entry that the found value belongs to.
                     const std::string title(m.entries()[0].as_object().find("title")->as_string());
                     type(m, 0, title + "x");
                     type(m, 0, title);
                 },
                 {"add", "add", "drop"}},
        KindCase{
            "new", [](EditModel& m, auto&) { m.add_new_entry(document::next_free_song_id(m.entries())); }, {"add"}},
        KindCase{"songs_added_together",
                 [](EditModel& m, auto&) {
                     m.add_entries(songs({70, 71, 72}), "曲の読み込み");
                 },
                 {"add"}},
        KindCase{"delete", [](EditModel& m, auto&) { m.delete_entry(3); }, {"add"}},
        KindCase{"sort", [](EditModel& m, auto&) { m.sort_by_song_id(); }, {"add"}},
        KindCase{"undo_and_redo",
                 [](EditModel& m, auto&) {
                     // After two undos the document is the file's and the first journal is gone.
                     // The redo begins a new one: the deletion as a step undone earlier, then
                     // "redo", then the sort, which is now the next step that could be redone.
                     m.delete_entry(0);
                     m.sort_by_song_id();
                     m.undo();
                     m.undo();
                     m.redo();
                 },
                 // Back at the file's document the journal begins again.
                 {"earlier_undone", "redo", "earlier_undone"}},
        KindCase{"marked_unsaved", [](EditModel& m, auto&) { m.mark_unsaved(); }, {"unsaved"}},
        KindCase{"undo_past_the_last_save",
                 [](EditModel& m, auto& save) {
                     // The first undo only returns to the saved document. The second begins a
                     // journal with the steps on both sides of it, the added entry as done and the
                     // sort as undone, and then "undo". The deletion follows as the next step to
                     // undo, and the third undo takes it back.
                     m.delete_entry(0);
                     m.add_new_entry(document::next_free_song_id(m.entries()));
                     save();
                     m.sort_by_song_id();
                     m.undo();
                     m.undo();
                     m.undo();
                 },
                 {"earlier_done", "earlier_undone", "undo", "earlier_done", "undo"}},
        KindCase{"redo_of_steps_undone_before_the_save",
                 [](EditModel& m, auto& save) {
                     // At the save the deletion is done, and the sort and the new entry are
                     // undone. The redo journals the deletion as done and the sort as undone, then
                     // "redo", then the new entry as the next step to redo.
                     m.delete_entry(0);
                     m.sort_by_song_id();
                     m.add_new_entry(document::next_free_song_id(m.entries()));
                     m.undo();
                     m.undo();
                     save();
                     m.redo();
                 },
                 {"earlier_done", "earlier_undone", "redo", "earlier_undone"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(JournalTest, RandomHistoriesReplayAlike) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        // The framework has already called SetUp once, so each seed first clears that state away
        // and then starts afresh. The framework's own TearDown matches the last SetUp.
        TearDown();
        SetUp();
        RandomEdits edits(seed);
        for (int round = 1; round <= 150; ++round) {
            edits.step(model_, [this] { save(); });
            // Flushing only in some rounds makes the writes differ in size, so records also reach
            // the file several at a time.
            if (edits.pick(4) == 0) {
                ASSERT_FALSE(journal_->flush());
            }
            // Replaying is done every tenth round, which gives 15 comparisons for each seed's 150
            // rounds.
            if (round % 10 != 0) continue;
            SCOPED_TRACE(round);
            // Changes not yet flushed are missing from the file, so the comparison with the live
            // model needs this flush first.
            ASSERT_FALSE(journal_->flush());
            ReplayResult result;
            // Called before looking whether there is a journal: without one the replay is simply
            // the data file as loaded, which the branch below relies on.
            const std::unique_ptr<EditModel> replay = replayed(&result);
            if (!find()) {
                // Nothing changed since the last save: the file is the document.
                EXPECT_FALSE(model_.is_modified());
                EXPECT_TRUE(same_entries(model_.entries(), replay->entries()));
                continue;
            }
            EXPECT_EQ(result.replayed, result.total);
            EXPECT_TRUE(result.whole_file_replayed);
            expect_alike(model_, *replay);
            // The step the next undo takes is the same; the replay knows no step before it
            // from before the last save.
            if (model_.can_undo()) {
                // The live model's undo and redo are journaled too, so these extra steps become
                // part of the history that later rounds replay.
                model_.undo(), replay->undo();
                // Only entries, marks and the modified state are compared here. After this undo
                // the live model may still have older steps to take back where the replay has
                // none, so a full comparison could fail without an error.
                EXPECT_TRUE(same_entries(model_.entries(), replay->entries()));
                EXPECT_EQ(model_.marks(), replay->marks());
                EXPECT_EQ(model_.is_modified(), replay->is_modified());
                model_.redo(), replay->redo();
                expect_alike(model_, *replay);
            }
        }
    }
}

// A journal cut anywhere in a record, as a power cut in the middle of a write leaves it,
// gives the changes before that record, whole, and nothing of it.
TEST_F(JournalTest, ATornJournalGivesItsWholeRecordsAndNothingElse) {
    // documents[k] holds the entries after k changes, and documents[0] is the file's own. A
    // journal with k whole changes must therefore replay to documents[k].
    std::vector<std::vector<json::Value>> documents = {model_.entries()};
    const auto changed = [&] { documents.push_back(model_.entries()); };
    type(model_, 0, "あ"), changed();
    model_.add_new_entry(document::next_free_song_id(model_.entries())), changed();
    type(model_, 0, "あい"), changed();
    // Ends the typing run, so that the next change stands as a step of its own.
    model_.end_run();
    model_.delete_entry(2), changed();
    model_.sort_by_song_id(), changed();
    model_.undo(), changed();
    ASSERT_FALSE(journal_->flush());
    const fs::path path = *journal_->path();
    // Destroying the journal leaves its file in place. The path was copied before, since it can't
    // be asked for afterwards.
    journal_.reset();  // the crash
    const std::string bytes = platform::read_file_bytes(path);
    const editing::RecordScan scan = editing::scan_records(bytes);
    // Six changes give seven documents and seven records. The indexes below count on this match,
    // so a change that made no record or two would shift every expectation.
    ASSERT_EQ(scan.records.size(), documents.size());  // the header and one record per change
    // Where record i begins (0: the header).
    std::vector<std::size_t> starts;
    // `framed` is a view into `bytes`, so the difference of the pointers is the record's offset.
    // This holds as long as `bytes` is neither changed nor moved.
    for (const auto& record : scan.records)
        starts.push_back(static_cast<std::size_t>(record.framed.data() - bytes.data()));
    const std::vector<json::Value> file_entries = documents.front();

    const auto expect_cut_at = [&](std::size_t cut, std::size_t whole_changes) {
        SCOPED_TRACE(cut);
        // Each cut is made from the full bytes in memory, not from what the previous cut left in
        // the file.
        write_bytes(path, std::string_view(bytes).substr(0, cut));
        const std::optional<FoundJournal> found = find();
        ASSERT_TRUE(found);
        ASSERT_EQ(found->changes, whole_changes);
        if (whole_changes == 0) return;
        EditModel fresh;
        fresh.load(json::Value(32), file_entries);
        const ReplayResult result = editing::replay_journal(*found, fresh);
        EXPECT_EQ(result.replayed, whole_changes);
        EXPECT_EQ(result.total, whole_changes);
        // Whole when cut between two records.
        EXPECT_EQ(result.whole_file_replayed,
                  cut == bytes.size() || std::find(starts.begin(), starts.end(), cut) != starts.end());
        EXPECT_TRUE(same_entries(fresh.entries(), documents[whole_changes]));
    };
    // Every cut in the last record, and in one in the middle.
    const std::size_t last = starts.size() - 1;
    // The last cut lacks only the final byte, and even then the last record must not count. With
    // starts[6] as the last start, five changes are expected throughout.
    for (std::size_t cut = starts[last]; cut < bytes.size(); ++cut) expect_cut_at(cut, last - 1);
    // Record 2 is the second change, so a cut inside it leaves one whole change, and the records
    // that followed it are gone.
    for (std::size_t cut = starts[2]; cut < starts[3]; ++cut) expect_cut_at(cut, 1);
    expect_cut_at(bytes.size(), last);
}

TEST_F(JournalTest, BytesAfterTheLastWholeRecordAreIgnored) {
    type(model_, 1, "題");
    model_.delete_entry(0);
    ASSERT_FALSE(journal_->flush());
    const fs::path path = *journal_->path();
    journal_.reset();
    const std::string bytes = platform::read_file_bytes(path);
    // A well-formed undo: if one of the cases below let it through, the deletion would be taken
    // back and the entries would differ.
    const std::string record = editing::framed_record(R"({"do": "undo", "at": "2026-01-01 00:00:00"})");
    // The hash begins after the first space, behind the length. Only its first four digits are
    // overwritten, so the length and the text still agree and the hash alone gives the record
    // away.
    const std::string wrong_hash = std::string(record).replace(record.find(' ') + 1, 4, "0000");
    // The cases go from broken framing to broken content. The bytes that begin with NUL need an
    // explicit length, or the string would be empty. The 22-digit length does not fit 64 bits. The
    // records with bad JSON or an unknown "do" are framed correctly, so they must be refused for
    // what they say.
    const struct {
        const char* name;
        std::string garbage;
    } cases[] = {
        {"a line break", "\n"},
        {"bytes of no text", std::string("\x00\xff\x13\x80", 4)},
        {"a length alone", "42"},
        {"a length too long", "9999999999999999999999 " + std::string(16, '0') + " {}\n"},
        {"a record with a wrong hash", wrong_hash},
        {"a record that is not JSON", editing::framed_record("{\"do\": ")},
        {"JSON that is no record", editing::framed_record("[1, 2]")},
        {"an unknown record", editing::framed_record(R"({"do": "fly", "at": "2026-01-01 00:00:00"})")},
        {"a record after garbage", "x" + record},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The garbage is added to the original bytes, so no case sees that of the one before.
        write_bytes(path, bytes + c.garbage);
        EditModel fresh;
        load(fresh);
        const std::optional<FoundJournal> found = find();
        ASSERT_TRUE(found);
        EXPECT_EQ(found->changes, 2u);
        const ReplayResult result = editing::replay_journal(*found, fresh);
        EXPECT_EQ(result.replayed, 2u);
        EXPECT_FALSE(result.whole_file_replayed);
        EXPECT_TRUE(same_entries(fresh.entries(), model_.entries()));
    }
}

// A change that finds the document otherwise than it was recorded is not made: the replay
// stops there and keeps what it did before.
TEST_F(JournalTest, TheReplayStopsAtAChangeThatDoesNotFit) {
    type(model_, 0, "一");
    model_.end_run();
    model_.delete_entry(3);
    type(model_, 1, "二");
    ASSERT_FALSE(journal_->flush());
    // Found once and replayed onto four different documents. These are changed only in memory, so
    // the data file still matches the journal and the replay is allowed to start.
    const std::optional<FoundJournal> found = find();
    ASSERT_TRUE(found);
    // The recorded changes are the title of entry 0, the deletion of entry 3 and the title of
    // entry 1. A different artist in entry 3 lets the first through and stops at the second,
    // giving 1. The third would still fit, but nothing is made after a stop. With only three
    // entries there is no entry 3, again giving 1.
    const struct {
        const char* name;
        std::function<void(std::vector<json::Value>&)> otherwise;
        std::size_t replayed;
    } cases[] = {
        {"the first entry's title", [](auto& e) { e[0].as_object().set("title", "別"); }, 0},
        {"the deleted entry", [](auto& e) { e[3].as_object().set("artist", "別"); }, 1},
        {"fewer entries", [](auto& e) { e.resize(3); }, 1},
        {"no entries", [](auto& e) { e.clear(); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditModel fresh;
        load(fresh);
        std::vector<json::Value> entries = fresh.entries();
        c.otherwise(entries);
        fresh.load(json::Value(32), entries);
        const ReplayResult result = editing::replay_journal(*found, fresh);
        EXPECT_EQ(result.replayed, c.replayed);
        EXPECT_EQ(result.total, 3u);
        EXPECT_FALSE(result.whole_file_replayed);
        // The change that did not fit must leave no undo step behind.
        EXPECT_EQ(fresh.step_count(), c.replayed);
    }
}

TEST_F(JournalTest, AJournalLastsWhileThereAreUnsavedChanges) {
    // A flush without changes makes no file.
    ASSERT_FALSE(journal_->flush());
    EXPECT_FALSE(journal_->has_pending());
    EXPECT_EQ(names(), std::vector<std::string>{"music_data.json"});
    EXPECT_FALSE(journal_->path());

    type(model_, 0, "a");
    EXPECT_TRUE(journal_->has_pending());
    ASSERT_FALSE(journal_->flush());
    EXPECT_FALSE(journal_->has_pending());
    const fs::path path = *journal_->path();
    EXPECT_EQ(path.parent_path(), folder_);
    EXPECT_TRUE(fs::exists(path));

    // Undone back to the file's document: nothing is unsaved.
    model_.undo();
    // The file goes with the undo itself, without waiting for a flush.
    EXPECT_FALSE(fs::exists(path));
    model_.redo();
    ASSERT_FALSE(journal_->flush());
    EXPECT_TRUE(fs::exists(path));

    save();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(find());
    // The next change begins a journal of the file as saved.
    model_.delete_entry(0);
    ASSERT_FALSE(journal_->flush());
    const std::unique_ptr<EditModel> replay = replayed();
    EXPECT_TRUE(same_entries(replay->entries(), model_.entries()));
    EXPECT_EQ(replay->undo_label(), model_.undo_label());

    load(model_);  // another document, or this one again with its changes dropped
    EXPECT_FALSE(fs::exists(path));
    // Loading ended the journal, so it has to be started again before changes to the document are
    // recorded.
    journal_->start(data_file_, fingerprint_);
    type(model_, 1, "b");
    ASSERT_FALSE(journal_->flush());
    ASSERT_TRUE(fs::exists(path));
    // Discarding removes the file although the model still has its unsaved change.
    journal_->discard();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(names(), std::vector<std::string>{"music_data.json"});
}

// The window's timer has the journal written in the background, collected by a later
// call; a journal that ends meanwhile (a save, an undo back to the saved document, a
// discard) still takes its file with it, before a file of that name is made again.
TEST_F(JournalTest, AJournalWrittenInTheBackgroundLivesAlike) {
    // Each call collects a finished write and hands over what has gathered since, so the loop
    // polls until nothing is pending. ASSERT_FALSE returns from the lambda only, so after a
    // failure the test itself goes on.
    const auto settle = [this] {
        while (journal_->has_pending()) {
            ASSERT_FALSE(journal_->flush_in_background());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    type(model_, 0, "a");
    ASSERT_FALSE(journal_->flush_in_background());
    // The path is known as soon as the write is handed over, even if the file is not there yet.
    const fs::path path = *journal_->path();
    settle();
    EXPECT_EQ(record_kinds(path), std::vector<std::string>{"add"});

    model_.end_run();
    type(model_, 1, "b");
    ASSERT_FALSE(journal_->flush_in_background());
    type(model_, 1, "bc");  // while the first may still be written: handed over at a later call
    settle();
    EXPECT_EQ(record_kinds(path), (std::vector<std::string>{"add", "add", "grow"}));

    // Back at the saved document right after a write, then changed again.
    model_.undo();
    model_.undo();
    ASSERT_FALSE(journal_->flush_in_background());
    model_.redo();
    ASSERT_FALSE(journal_->flush_in_background());
    settle();
    EXPECT_EQ(names().size(), 2u);  // the data file and the one journal, none put aside
    expect_alike(model_, *replayed());

    type(model_, 2, "d");
    ASSERT_FALSE(journal_->flush_in_background());
    // A write may still be under way. When the save returns the file must be gone, and the late
    // write must not bring it back.
    save();
    EXPECT_FALSE(fs::exists(path));
    type(model_, 3, "e");
    ASSERT_FALSE(journal_->flush_in_background());
    journal_->discard();
    EXPECT_FALSE(fs::exists(path));
    // The typed "e" is still in the model, but after the discard it no longer waits to be written.
    EXPECT_FALSE(journal_->has_pending());
    EXPECT_EQ(names(), std::vector<std::string>{"music_data.json"});
}

TEST_F(JournalTest, AJournalThatEndsWithTheEditorStays) {
    type(model_, 0, "a");
    ASSERT_FALSE(journal_->flush());
    const fs::path path = *journal_->path();
    type(model_, 0, "ab");  // not flushed: lost with the editor
    // The destructor neither writes what is pending nor removes the file, which is how it differs
    // from discard().
    journal_.reset();
    ASSERT_TRUE(fs::exists(path));
    const std::optional<FoundJournal> found = find();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->changes, 1u);
    EXPECT_EQ(found->last_change_time.size(), 19u);  // YYYY-MM-DD HH:MM:SS
}

// After a restore the journal goes on in the same file, so that a second crash loses
// nothing of the first.
TEST_F(JournalTest, ARestoredJournalGoesOn) {
    model_.sort_by_song_id();
    type(model_, 0, "一");
    ASSERT_FALSE(journal_->flush());
    journal_.reset();

    EditModel restored;
    load(restored);
    editing::RecoveryJournal journal(restored, folder_);
    // restore() replays into the model given to the constructor and takes over the file, so no
    // start() is needed.
    const ReplayResult result = journal.restore(*find());
    EXPECT_EQ(result.replayed, 2u);
    EXPECT_FALSE(result.kept_aside);
    type(restored, 0, "一二");
    restored.delete_entry(4);
    restored.undo();
    ASSERT_FALSE(journal.flush());
    EXPECT_EQ(names().size(), 2u);  // the data file and the one journal

    const std::unique_ptr<EditModel> replay = replayed();
    expect_alike(restored, *replay);
    // Two changes from before the crash, then the typing, the deletion and its undo: an undo adds
    // a record and does not remove the deletion's.
    EXPECT_EQ(find()->changes, 5u);
}

// A journal replayed in part is put aside whole, and the journal goes on with what was
// replayed.
TEST_F(JournalTest, APartlyRestoredJournalIsKeptAsideAndBegunAgain) {
    type(model_, 0, "一");
    model_.end_run();
    type(model_, 3, "二");
    ASSERT_FALSE(journal_->flush());
    // Read before the restore, since the file is moved away and its name used again.
    const std::string journal_bytes = platform::read_file_bytes(*journal_->path());
    journal_.reset();

    // The second change no longer fits: its entry has another title in the file.
    EditModel restored;
    load(restored);
    std::vector<json::Value> entries = restored.entries();
    entries[3].as_object().set("title", "別");
    restored.load(json::Value(32), entries);
    editing::RecoveryJournal journal(restored, folder_);
    const ReplayResult result = journal.restore(*find());
    EXPECT_EQ(result.replayed, 1u);
    ASSERT_TRUE(result.kept_aside);
    EXPECT_EQ(platform::read_file_bytes(*result.kept_aside), journal_bytes);
    EXPECT_NE(editing::restored_status(result).find(platform::display_path(*result.kept_aside)), std::string::npos);
    // The new journal exists only in memory until the next flush, although no edit has been made
    // since the restore.
    EXPECT_TRUE(journal.has_pending());
    restored.delete_entry(0);
    ASSERT_FALSE(journal.flush());
    // The first "add" is the replayed title, written anew, and the second is the deletion. The
    // change that did not fit is only in the file kept aside.
    EXPECT_EQ(record_kinds(*journal.path()), (std::vector<std::string>{"add", "add"}));
}

TEST_F(JournalTest, AFileLeftUnderTheJournalsNameIsPutAside) {
    type(model_, 0, "a");
    ASSERT_FALSE(journal_->flush());
    const fs::path path = *journal_->path();
    const std::string left = platform::read_file_bytes(path);
    journal_.reset();

    // The next start does not take the journal up, and begins its own.
    EditModel model;
    load(model);
    editing::RecoveryJournal journal(model, folder_);
    journal.start(data_file_, fingerprint_);
    type(model, 1, "b");
    ASSERT_FALSE(journal.flush());
    // The data file, the new journal and the one put aside.
    EXPECT_EQ(names().size(), 3u);
    EXPECT_EQ(record_kinds(path), std::vector<std::string>{"add"});
    for (const std::string& name : names()) {
        // The new journal has taken the usual name, so any other "recovery_" file is the old one,
        // which must have kept its bytes.
        if (name.starts_with("recovery_") && name != path.filename().string()) {
            EXPECT_EQ(platform::read_file_bytes(folder_ / name), left);
        }
    }
}

TEST_F(JournalTest, ADocumentWithoutAFileHasAJournalOfItsOwn) {
    journal_.reset();
    EditModel untitled;
    editing::RecoveryJournal journal(untitled, folder_);
    journal.start_untitled();
    untitled.add_new_entry(document::next_free_song_id(untitled.entries()));
    untitled.add_new_entry(document::next_free_song_id(untitled.entries()));
    ASSERT_FALSE(journal.flush());
    EXPECT_EQ(journal.path()->filename(), "recovery_untitled.journal");
    EXPECT_FALSE(find());

    const std::optional<FoundJournal> found = editing::find_untitled_journal(folder_);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->state, FoundJournal::State::restorable);
    EXPECT_TRUE(found->untitled);
    EditModel fresh;
    // An untitled journal begins from an empty model, so `fresh` is deliberately not loaded.
    const ReplayResult result = editing::replay_journal(*found, fresh);
    EXPECT_EQ(result.replayed, 2u);
    expect_alike(untitled, fresh);
    // A model that holds a document is not the one the journal began from.
    EXPECT_THROW(editing::replay_journal(*found, model_), std::logic_error);
}

TEST_F(JournalTest, AJournalOfAFileChangedSinceIsNeverReplayed) {
    type(model_, 0, "a");
    ASSERT_FALSE(journal_->flush());
    journal_.reset();
    document::write_json(data_file_, json::Value(32), songs({3, 1, 2, 5}));

    EditModel fresh;
    load(fresh);
    const std::optional<FoundJournal> found = find();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->state, FoundJournal::State::file_changed);
    EXPECT_EQ(found->changes, 1u);
    // The replay refuses by throwing, so callers have to look at the state first. The changes are
    // still counted, which lets them be reported.
    EXPECT_THROW(editing::replay_journal(*found, fresh), std::logic_error);
    // Without a fingerprint nothing tells that the file is the same.
    EXPECT_EQ(editing::find_journal(folder_, data_file_, std::nullopt)->state, FoundJournal::State::file_changed);
}

TEST_F(JournalTest, JournalsOfOtherFilesAreNotFound) {
    type(model_, 0, "a");
    ASSERT_FALSE(journal_->flush());
    const fs::path other = folder_ / "other.json";
    document::write_json(other, json::Value(32), songs({3, 1, 2, 5, 4}));
    EXPECT_FALSE(editing::find_journal(folder_, other, document::fingerprint_file(other)));
    EXPECT_FALSE(editing::find_untitled_journal(folder_));
    // Nor is a journal of this file under the other's name, as a hash shared by two paths
    // would put it.
    write_bytes(folder_ / editing::journal_file_name(editing::journal_key(other)),
                platform::read_file_bytes(*journal_->path()));
    EXPECT_FALSE(editing::find_journal(folder_, other, document::fingerprint_file(other)));
    // Another path of this file finds its journal.
    EXPECT_TRUE(editing::find_journal(folder_, folder_ / "." / "music_data.json", fingerprint_));
}

TEST_F(JournalTest, JournalsThatCannotBeReadAreNotReplayed) {
    const fs::path path = folder_ / editing::journal_file_name(editing::journal_key(data_file_));
    // Well-formed, so a count of 0 changes below comes from the header being refused and not from
    // a bad record.
    const std::string change = editing::framed_record(R"({"do": "undo", "at": "2026-01-01 00:00:00"})");
    const struct {
        const char* name;
        std::string bytes;
        FoundJournal::State state;
    } cases[] = {
        {"a newer version",
         editing::framed_record(R"({"journal": "music data editor recovery journal", "version": 2})") + change,
         FoundJournal::State::unreadable},
        {"a version of no number",
         editing::framed_record(R"({"journal": "music data editor recovery journal", "version": "1"})") + change,
         FoundJournal::State::unreadable},
        {"no journal", "hello\n", FoundJournal::State::unreadable},
        {"an empty file", "", FoundJournal::State::nothing_to_restore},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_bytes(path, c.bytes);
        const std::optional<FoundJournal> found = find();
        ASSERT_TRUE(found);
        EXPECT_EQ(found->state, c.state);
        EXPECT_EQ(found->changes, 0u);
    }
    // A header alone: the first change was cut off.
    editing::JournalHeader header;
    // Key, size and hash must all be those of the present data file, or the journal would count as
    // one of a changed file.
    header.data_file = editing::journal_key(data_file_);
    header.size = fingerprint_.identity.size;
    header.content_hash = fingerprint_.content_hash;
    header.started = "2026-01-01 00:00:00";
    write_bytes(path, editing::framed_record(editing::header_json(header)));
    EXPECT_EQ(find()->state, FoundJournal::State::nothing_to_restore);
    write_bytes(path, editing::framed_record(editing::header_json(header)) + change);
    // A fresh model has no step to undo, yet the state is restorable: it tells that the file
    // matches and there are records to read, not that each change will fit.
    EXPECT_EQ(find()->state, FoundJournal::State::restorable);
}

TEST_F(JournalTest, AJournalKeptAsideNeverReplacesAFile) {
    type(model_, 0, "a");
    ASSERT_FALSE(journal_->flush());
    const fs::path path = *journal_->path();
    journal_.reset();
    const std::string bytes = platform::read_file_bytes(path);
    const std::optional<FoundJournal> found = find();
    ASSERT_TRUE(found);
    std::string stamp;
    // Turns the time into a form fit for a file name: "2026-01-01 00:00:00" becomes
    // "20260101_000000".
    for (const char c : found->last_change_time) {
        if (c != '-' && c != ':') stamp += c == ' ' ? '_' : c;
    }
    const std::string hash = path.stem().string().substr(std::string("recovery_").size());
    const fs::path first = folder_ / ("recovery_" + stamp + "_" + hash + ".journal");
    // Takes the name that would be used first, so the journal has to move on to the one ending in
    // "_2".
    write_bytes(first, "taken");

    const fs::path kept = editing::keep_journal_aside(*found);
    EXPECT_EQ(kept, folder_ / ("recovery_" + stamp + "_" + hash + "_2.journal"));
    EXPECT_EQ(platform::read_file_bytes(kept), bytes);
    EXPECT_EQ(platform::read_file_bytes(first), "taken");
    // The journal is moved, not copied, so it is not offered again at the next start.
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(find());
}

TEST_F(JournalTest, AJournalFoundCanBeRemoved) {
    type(model_, 0, "a");
    ASSERT_FALSE(journal_->flush());
    journal_.reset();
    editing::remove_journal(*find());
    EXPECT_EQ(names(), std::vector<std::string>{"music_data.json"});
}

}  // namespace
