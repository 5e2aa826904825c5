#pragma once
// The edit model: the one owner of the open document (its data version and entries), of
// its unsaved marks, and of the history of its changes, which can be undone and redone.
//
// Every change of the document goes through here, and each becomes a step of the history
// that records what it takes to take it back (editing/edit_steps.h). The unsaved marks
// and whether the document differs from the one last loaded or saved are read off the
// history: they come from the steps between the document as it is and as it was then.
// Undoing back to that point leaves no mark; redoing past it brings the marks back.
//
// A run of commits (typing into one field) grows one step, the one its first commit made,
// and only while that step is the newest and done: anything else that happens ends the
// run. A run whose commits come back to where it started removes its step, and is over.
//
// The history keeps at most HISTORY_BYTES (or the limit given), the oldest steps going first; the newest step
// always stays, whatever its size.
//
// Whatever shows the document listens here: every change of the entries, of the history
// or of the saved point is told to the listeners once it is made.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "document/song_id.h"
#include "editing/document_change.h"
#include "editing/edit_steps.h"
#include "json/value.h"

namespace editing {

// How a commit joins the history.
struct CommitKind {
    // Commits of one run, such as a run of typing into one field of one song or one chart
    // import, make one step as long as nothing else happens in between. Empty: the commit
    // is a step of its own.
    std::string run;
    // The step's name; empty: named after the members it changes.
    std::string label;
};

// What a commit that changed its entry did.
struct CommitOutcome {
    DocumentChange change;
    // Every key whose value the commit changed, added or removed, in the entry's order.
    std::vector<std::string> keys_changed;
    // Known keys that the form does not show and whose values the commit set to the
    // fixed ones, in the entry's order.
    std::vector<std::string> fixed_keys_replaced;
};

// A step taken back or done again, and its name.
struct HistoryMove {
    DocumentChange change;
    std::string label;
};

// What the model tells its listeners.
struct ModelEvent {
    enum class Kind {
        loaded,          // a new document, with no history
        step_added,      // a new step, done: the newest of the history
        step_grown,      // the open run's step took another commit
        step_dropped,    // the open run came back to where it started: its step is gone
        undone,          // the newest done step was taken back
        redone,          // the oldest undone step was done again
        saved,           // the document as it is has been saved
        marked_unsaved,  // the document differs from its file, though no step says how
    };
    Kind kind;
    // What happened to the entries; none when they did not change.
    std::optional<DocumentChange> change;
};

class EditModel {
public:
    static constexpr std::size_t HISTORY_BYTES = std::size_t{64} << 20;

    // A history of at most `history_bytes`; tests choose a small one.
    explicit EditModel(std::size_t history_bytes = HISTORY_BYTES) : history_limit_(history_bytes) {}

    using Listener = std::function<void(const ModelEvent&)>;
    // `listener` hears of every change from now on, after the listeners added before it.
    // Listening changes nothing of the document: a view that only reads may listen.
    void listen(Listener listener) const { listeners_.push_back(std::move(listener)); }

    const json::Value& data_ver() const { return data_ver_; }
    const std::vector<json::Value>& entries() const { return entries_; }
    // The unsaved marks: the song ids of the entries changed since the document was last
    // loaded or saved, and -1 when an entry was deleted.
    const std::set<document::SongId>& marks() const { return marks_; }
    // Whether the document differs from the one last loaded or saved (or from the empty
    // one the program starts with).
    bool is_modified() const { return !saved_state_reachable_ || position_ != saved_position_; }

    // A new document, unchanged, with no history.
    void load(json::Value data_ver, std::vector<json::Value> entries);
    // The document as it is now has been saved. The history stays.
    void mark_saved();
    // The document differs from its file, though no step says how: it was loaded from
    // another file (a backup) in place of its own. Until it is saved.
    void mark_unsaved();

    // Each change below ends the open run, but for a commit that continues it.

    // Replaces entry `index` with `merged`, the entry merged with the form: `merged` holds
    // the entry's members in their order, then the members it adds; or, to take back what
    // the open run added, the entry's first members only. None when nothing changes.
    // Throws std::runtime_error when the entry is not an object.
    std::optional<CommitOutcome> commit(std::size_t index, const json::Object& merged, const CommitKind& kind);
    // Ends the open run: the next commit starts a step of its own.
    void end_run();
    // Whether the run `run` is open: its step is the newest, done step of the history.
    bool run_is_open(const std::string& run) const;
    // New: appends a copy of the default entry with the song id `next_free`, which the
    // caller has worked out as document::next_free_song_id does.
    DocumentChange add_new_entry(const document::SongId& next_free);
    // Appends `entries`, complete songs, as one step named `label`; the marks are their
    // song ids. Nothing for no entries.
    std::optional<DocumentChange> add_entries(std::vector<json::Value> entries, std::string label);
    // Delete: removes entry `index`.
    DocumentChange delete_entry(std::size_t index);
    // Sort by song_id: a stable sort of the entries by their song ids. None when they are
    // in order already. Throws document::SongIdError before anything moves.
    std::optional<DocumentChange> sort_by_song_id();

    bool can_undo() const { return position_ > 0; }
    bool can_redo() const { return position_ < steps_.size(); }
    // The names of the steps that undo and redo would take; empty when there is none.
    std::string undo_label() const { return can_undo() ? steps_[position_ - 1].label : std::string(); }
    std::string redo_label() const { return can_redo() ? steps_[position_].label : std::string(); }
    // Take back the last step done, or do again the last step undone. Only when can_undo()
    // or can_redo().
    HistoryMove undo();
    HistoryMove redo();

    // The history's steps and what they keep in memory, roughly.
    std::size_t step_count() const { return steps_.size(); }
    std::size_t history_bytes() const { return history_bytes_; }
    // ---- for a journal of the changes, which replays them after a crash ----
    // The newest done step: the one a listener was just told of as added or grown. Only
    // when can_undo().
    const EditStep& newest_done_step() const { return steps_[position_ - 1]; }
    // A step read back from a journal: applied, and added as done (step_added).
    void replay_added_step(EditStep step);
    // The newest done step, as a run grew it: the step there is taken back and `step`
    // applied in its place (step_grown). Only when can_undo().
    void replay_grown_step(EditStep step);
    // The newest done step taken back and dropped, as a run that came back to where it
    // started drops it (step_dropped). Only when can_undo().
    void replay_dropped_step();

private:
    // Adds a step that has just been applied: what could have been redone is dropped.
    void push(EditStep step);
    // Drops the undone steps.
    void drop_undone_steps();
    void drop_oldest_steps();
    // Whether the open run continues with a commit into entry `index` of `kind`.
    bool continues_run(std::size_t index, const CommitKind& kind) const;
    std::optional<CommitOutcome> grow_run(std::size_t index, std::vector<MemberChange> members,
                                          CommitOutcome outcome);
    void update_marks();
    void tell(ModelEvent::Kind kind, std::optional<DocumentChange> change);

    json::Value data_ver_ = json::Value(32);
    std::vector<json::Value> entries_;
    std::deque<EditStep> steps_;
    // Steps before this one are done, the others undone.
    std::size_t position_ = 0;
    // Where the document was last loaded or saved. When that document can no longer be
    // reached (its steps were dropped), this is where the history starts to differ from
    // it, and `lost_marks_` holds the marks of the steps dropped in between.
    std::size_t saved_position_ = 0;
    bool saved_state_reachable_ = true;
    std::set<document::SongId> lost_marks_;
    std::set<document::SongId> marks_;
    std::size_t history_bytes_ = 0;
    std::size_t history_limit_;
    std::uint64_t next_serial_ = 1;
    // The run that the last commit belongs to, and the step it grows, while it is open.
    struct OpenRun {
        std::string run;
        std::uint64_t step = 0;
    };
    std::optional<OpenRun> open_run_;
    mutable std::vector<Listener> listeners_;
};

// A song's id as messages name it: its song id where it converts, else the text form of
// the stored value, cut to a readable length.
std::string song_id_text(const json::Value& entry);

}  // namespace editing
