#pragma once
// The problem list: every problem of the document, one row each, in document order and
// within an entry in the form's field order (editing/entry_problems.h), with the song ids
// that several entries share. It follows the document as it changes, looking again only
// at what a change touches, and tells a window which rows to draw again, so that an edit
// of one song in a document of 100,000 never rebuilds the whole list.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "document/song_id.h"
#include "editing/document_change.h"
#include "editing/entry_problems.h"
#include "json/value.h"

namespace editing {

// A run of rows that changed. Rows before `at` are as they were.
struct RowSplice {
    std::size_t at;        // the first row of the run, counted in the rows as they are now
    std::size_t removed;   // how many rows the run held before
    std::size_t inserted;  // how many rows it holds now, from `at` on

    bool operator==(const RowSplice&) const = default;
};

// How the rows changed by a change of the document.
struct ProblemRowsUpdate {
    // Every row may have changed (the entries were reordered or replaced): draw all again.
    bool all = false;
    // Otherwise the runs that changed, in ascending order. A window that shows the rows as
    // they were applies them in this order: for each, it deletes `removed` rows at `at`
    // and inserts rows(at .. at + inserted - 1) there. Rows outside the runs keep their
    // texts, though their entry index may have moved by one.
    std::vector<RowSplice> splices;

    bool empty() const { return !all && splices.empty(); }
};

// The texts of one row as the window shows them.
struct ProblemCells {
    std::string song_id;  // as the entry list shows it; the stored text when it does not convert
    std::string title;    // the title's text form; empty when there is none
    std::string key;      // the field; empty for an element that is no entry
    std::string text;     // what is wrong, in plain Japanese
};

class ProblemList {
public:
    // Looks at every entry anew.
    void check(const std::vector<json::Value>& entries);
    // Follows one change of the entries, which `entries` shows done: looks again at the
    // entries it touched and at those that share a song id with them before or after it,
    // and carries the rows of all others along. A change that does not fit the entries
    // as the list knows them, such as one it was not told of before, makes it check every
    // entry anew.
    ProblemRowsUpdate follow(const DocumentChange& change, const std::vector<json::Value>& entries);

    const std::vector<Problem>& rows() const { return rows_; }
    // Counts every check and every change of the rows, so that a window that was not
    // shown can tell whether its rows are still the list's.
    std::uint64_t version() const { return version_; }

    // The texts of row `row`; `entries` as the list last checked or followed them.
    ProblemCells cells(std::size_t row, const std::vector<json::Value>& entries) const;

private:
    struct SongIdHash {
        std::size_t operator()(const document::SongId& id) const;
    };
    // What a change did to the entry indices: an entry inserted or removed at `at`.
    struct IndexShift {
        enum class Kind { none, inserted, removed } kind = Kind::none;
        std::size_t at = 0;
    };
    // An entry whose rows are made again: all of them, or only its shared_song_id row.
    struct Touched {
        std::size_t index;
        bool look_again;
    };

    // The entries to make rows for again, each once, in document order; an entry that one
    // reason asks to look at again is looked at again.
    static void sort_touched(std::vector<Touched>& touched);
    ProblemRowsUpdate check_all(const std::vector<json::Value>& entries);
    void count_id(const std::optional<document::SongId>& id);
    // Uncounts an id; whether it was shared, so that the rows of the entries that still
    // have it change.
    bool uncount_id(const std::optional<document::SongId>& id);
    // How many entries have the song id of `entry`; 1 when it has none.
    std::size_t sharing(std::size_t entry) const;
    // Adds every entry whose song id is `id` to `touched`, for its shared_song_id row.
    void touch_group(const std::optional<document::SongId>& id, std::vector<Touched>& touched) const;
    // Makes rows_ anew: the rows of `touched` entries again, those of an entry removed by
    // `shift` gone, all others carried along to their new index.
    ProblemRowsUpdate remake_rows(const std::vector<json::Value>& entries, std::vector<Touched> touched,
                                  IndexShift shift);
    // Appends the rows of entry `index`: its problems looked at again, or those of
    // `before`, its rows until now, with the shared_song_id row made anew either way.
    void append_rows(const json::Value& entry, std::size_t index, bool look_again,
                     const std::vector<Problem>& before, document::EntryLayouts& layouts,
                     std::vector<Problem>& rows) const;
    // Carries every entry's rows to its place after a reorder (DocumentChange::before).
    ProblemRowsUpdate reorder(const std::vector<std::size_t>& before);

    // The coerced song id of each entry; none when it does not convert.
    std::vector<std::optional<document::SongId>> ids_;
    // How many entries have each song id.
    std::unordered_map<document::SongId, std::size_t, SongIdHash> id_counts_;
    std::vector<Problem> rows_;
    std::uint64_t version_ = 0;
};

// The text of the button beside the next-id label: "問題 3".
std::string problem_button_text(std::size_t problems);

}  // namespace editing
