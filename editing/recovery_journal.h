#pragma once
// The recovery journal: while a document has unsaved changes, every change of its history
// is kept in a file in the program's folder (journal_files.h), so that a crash of the
// editor, a killed process or a power cut loses at most the last second of work. At the
// next start, journal_recovery.h finds the journal and replays it.
//
// Appending is cheap: a change is written as a record (journal_format.h) into memory;
// flush_in_background(), which the window calls from a timer, has what has gathered
// written and synced to the disk on another thread; flush() does it and waits. A record
// holds what the step holds (the members a commit changed, the entries an insertion
// added, the entry a Delete removed, the moves of a Sort), never the document.
//
// The journal follows the model by listening to it:
// - A change (a step added, grown or dropped, an undo, a redo, the document marked
//   unsaved) is a record; the journal's file appears at the first flush after the first
//   change, so a document without changes has none.
// - A save (`saved`) ends the journal and removes its file; the window then start()s the
//   next one for the file as written. A change that brings the document back to the one
//   saved (an undo) does the same: nothing is unsaved, and the journal begins again. Loading a document (`loaded`) ends the journal of
//   the one before and removes its file: its changes were saved, or dropped on purpose.
// - An undo or a redo can take a step from before the journal began (before the last
//   save). The journal always holds the step the next undo and the next redo would take,
//   writing such an earlier step as it becomes the next one, so that the replay can undo
//   and redo as the editor could; steps further back are not written.
//
// A record that cannot be made (memory ran out) ends the journal there: what it holds so
// far stays, a true beginning of the changes, and flush() says so once.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "document/file_fingerprint.h"
#include "editing/edit_model.h"
#include "editing/journal_recovery.h"

namespace editing {

class RecoveryJournal {
public:
    // Follows `model`, which has no history yet (just made or loaded), from now on, and
    // keeps journals in `folder` (the program's folder). Journals nothing until start().
    // It may go before the model: it then stops listening.
    RecoveryJournal(EditModel& model, std::filesystem::path folder);
    RecoveryJournal(const RecoveryJournal&) = delete;
    RecoveryJournal& operator=(const RecoveryJournal&) = delete;
    // Closes the journal's file and keeps it, as a crash would: only discard(), a save or
    // a load removes it.
    ~RecoveryJournal();

    // The model's document as it is now is the content of `data_file`, just read or
    // written with `fingerprint`: journals every change from now on, in that file's
    // journal. Ends the journal in progress first, removing its file. Call it after each
    // load and each save (with the fingerprint the save gives). A file left under the
    // journal's name (a journal that find_journal() found and nobody took up) is put
    // aside when the journal's file is created, never replaced.
    void start(const std::filesystem::path& data_file, const document::FileFingerprint& fingerprint);
    // The same for the document without a file that the program starts with.
    void start_untitled();

    // Replays `found` (restorable) onto the model, which holds the document the journal
    // began from, just loaded (replay_journal()), and goes on journaling in that journal:
    // at its end when all of it was replayed; otherwise the journal is put aside
    // (ReplayResult::kept_aside) and a new one begins with what was replayed. Throws what
    // replay_journal() throws.
    ReplayResult restore(const FoundJournal& found);

    // Ends the journal and removes its file: the editor closes and the user has chosen
    // not to save.
    void discard();

    // Whether flush() has something to do: records to write, a writing in the background
    // to end, a sync to try again, or a failure to tell.
    bool has_pending() const;
    // Writes the records gathered since the last flush and waits until they are on the
    // disk. A failure keeps them for the next flush. Gives the text of a failure the
    // first time one happens after a success (the window logs it, with
    // journal_failure_log_line()), none otherwise. Never throws.
    std::optional<std::string> flush();
    // The same, but the writing and the wait for the disk are left to another thread and
    // this returns at once: a busy disk can take a quarter of a second to sync a file, and
    // the window's timer must not hold up the next keystroke that long. While the writing
    // before is still going on, nothing more is handed over (has_pending() stays true; a
    // later call does it). A failure of the writing is told by the next call of either.
    std::optional<std::string> flush_in_background();

    // The journal's file, where the next flush writes; none while no change is journaled.
    std::optional<std::filesystem::path> path() const;

private:
    struct State;
    std::shared_ptr<State> state_;  // shared with the model's listener, which holds it weakly
};

}  // namespace editing
