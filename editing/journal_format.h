#pragma once
// The records of a recovery journal: what each says, as one line of JSON (framed as
// journal_framing.h describes).
//
// The first record is the header, which names the journal's data file and the file as
// the journal found it:
//   {"journal": "music data editor recovery journal", "version": 1,
//    "data_file": "/home/…/music_data.json", "size": 1234, "content_hash": "…16 hex…",
//    "started": "2026-12-17 23:38:44"}
// ("data_file": null, and no size or hash, for a document without a file). Every other
// record tells one change of the history, or a step from before the journal began that
// a later change needs:
//   {"do": "add", "at": "2026-12-17 23:38:50", "step": {…}}
// with "do" one of "add", "grow", "drop", "undo", "redo", "unsaved", "earlier_done",
// "earlier_undone", and a step (journal_steps.h) for those that name one.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "editing/edit_steps.h"

namespace editing {

inline constexpr int JOURNAL_VERSION = 1;

struct JournalHeader {
    int version = JOURNAL_VERSION;
    // The data file's path (journal_key()); none for a document without a file.
    std::optional<std::string> data_file;
    // The data file's length and ContentHash when the journal began.
    std::uint64_t size = 0;
    std::uint64_t content_hash = 0;
    std::string started;  // YYYY-MM-DD HH:MM:SS, local time
};

std::string header_json(const JournalHeader& header);
// The header that header_json() wrote. Of a header of another version only `version` is
// read. Throws JournalFormatError (journal_steps.h) when `text` is not a header.
JournalHeader header_from_json(std::string_view text);

enum class RecordKind {
    added,           // a step added, done (the step)
    grown,           // the newest step as its run grew it (the step)
    dropped,         // the newest step dropped: its run came back to where it started
    undone,          // the newest done step undone
    redone,          // the oldest undone step done again
    marked_unsaved,  // the document differs from its file, though no step says how
    // Not changes: a step of the history from before the journal began, which the next
    // undo or redo would take: done, the newest before those the journal holds, or
    // undone, the next after them.
    earlier_done,
    earlier_undone,
};

// Whether a record of this kind tells a change of the history.
bool is_change(RecordKind kind);

// A record of `kind`, made at `time` (YYYY-MM-DD HH:MM:SS); `step` is the step's JSON
// (step_json()) for the kinds that name one, empty for the others.
std::string record_json(RecordKind kind, std::string_view time, std::string_view step = {});

struct JournalRecord {
    RecordKind kind = RecordKind::added;
    std::string time;
    // The step, for the kinds that name one.
    std::optional<EditStep> step;
};

// The record that record_json() wrote. Throws JournalFormatError.
JournalRecord record_from_json(std::string_view text);

}  // namespace editing
