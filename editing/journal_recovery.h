#pragma once
// What the editor finds of a recovery journal at its next start, and what it does with
// it: replays the changes onto the data file as just read, or puts the journal aside, or
// removes it.
//
// A journal is replayed only onto the document it began from: the data file with the
// length and content hash that its header names (robust across reboots and copies, unlike
// the file's identity and times: the content is what the changes apply to), or for a
// journal without a file, the empty document the program starts with.
//
// A torn journal (the last record cut by a crash or a power cut, bytes of no record at the
// end) gives its whole records and nothing else. Each change is checked against the
// document before it is applied (step_checks.h): the first one that does not fit ends the
// replay there, and what was replayed before it stays.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "document/file_fingerprint.h"
#include "editing/edit_model.h"

namespace editing {

struct FoundJournal {
    enum class State {
        restorable,          // its changes can be replayed onto the file as read
        file_changed,        // the file is no longer as the journal found it: never replayed onto it
        unreadable,          // of a newer version of the program, or not a journal: never replayed
        nothing_to_restore,  // not one whole change: nothing was lost
    };
    State state = State::nothing_to_restore;
    std::filesystem::path path;  // the journal file
    // Whether it is the journal of a document without a file.
    bool untitled = false;
    // The whole changes it holds, and when the last one was made (YYYY-MM-DD HH:MM:SS,
    // local time; empty when there is none). Nothing is counted in an unreadable journal.
    std::size_t changes = 0;
    std::string last_change_time;
};

// The journal of `data_file` in `folder` (the program's folder), whose content was just
// read with the fingerprint `as_read` (none: unknown, and the journal counts as changed).
// None when there is no journal for that file.
std::optional<FoundJournal> find_journal(const std::filesystem::path& folder, const std::filesystem::path& data_file,
                                         const std::optional<document::FileFingerprint>& as_read);

// The journal of a document without a file in `folder`; none when there is none.
std::optional<FoundJournal> find_untitled_journal(const std::filesystem::path& folder);

struct ReplayResult {
    // The changes replayed, of the whole changes the journal holds.
    std::size_t replayed = 0;
    std::size_t total = 0;
    // Whether every byte of the journal was used: it tells the model as it is now, and
    // more changes can follow at its end.
    bool whole_file_replayed = false;
    // The journal's header and every record replayed: what a journal that goes on from
    // the model as it is now begins with.
    std::string replayed_journal;
    // Where the journal was put aside, when RecoveryJournal::restore() did so because it
    // held more than was replayed.
    std::optional<std::filesystem::path> kept_aside;
};

// Replays the journal `found` (restorable) onto `model`, which holds the document the
// journal began from, just loaded: its changes become unsaved changes that can be undone
// and redone as they could before the crash. Steps from before the journal began that
// its undo and redo records take go into the history, done before the saved point or
// undone after it; the model is then loaded again (a `loaded` event) with the document
// before them. Throws std::logic_error when `found` is not restorable or the model has a
// history, platform::FileError when the journal cannot be read, and JournalFormatError
// (journal_steps.h) when it no longer has the header it was found with.
ReplayResult replay_journal(const FoundJournal& found, EditModel& model);

// Moves the journal beside itself under a name with the time of its last change
// (journal_files.h), never replacing a file, and returns the new path. Throws
// platform::FileError.
std::filesystem::path keep_journal_aside(const FoundJournal& found);

// Removes the journal. Throws platform::FileError.
void remove_journal(const FoundJournal& found);

}  // namespace editing
