// The problem list, kept in step with the document.
#include "editing/problem_list.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

#include "document/entry_layout.h"
#include "editing/edit_model.h"
#include "editing/text_form.h"

namespace editing {
namespace {

// `at` counts in the new rows, and calls must come in ascending order. A splice that begins where
// the previous one's inserted rows end is joined to it, as no kept row lies between: {3, 1, 2}
// followed by (5, 1, 0) becomes {3, 2, 2}.
void add_splice(std::vector<RowSplice>& splices, std::size_t at, std::size_t removed, std::size_t inserted) {
    if (removed == 0 && inserted == 0) return;
    if (!splices.empty() && splices.back().at + splices.back().inserted == at) {
        splices.back().removed += removed;
        splices.back().inserted += inserted;
        return;
    }
    splices.push_back({at, removed, inserted});
}

}  // namespace

std::size_t ProblemList::SongIdHash::operator()(const document::SongId& id) const {
    return id.fits_int64() ? std::hash<std::int64_t>()(id.as_int64()) : std::hash<std::string>()(id.text());
}

void ProblemList::check(const std::vector<json::Value>& entries) { check_all(entries); }

// An entry can be touched twice, by the change itself and as a member of an id group. The two
// become one that looks again if either asked for it. Ascending order matters because
// remake_rows() passes through the old rows only once, forwards.
void ProblemList::sort_touched(std::vector<Touched>& touched) {
    std::sort(touched.begin(), touched.end(), [](const auto& a, const auto& b) { return a.index < b.index; });
    std::vector<Touched> merged;
    for (const auto& entry : touched) {
        if (!merged.empty() && merged.back().index == entry.index)
            merged.back().look_again = merged.back().look_again || entry.look_again;
        else
            merged.push_back(entry);
    }
    touched = std::move(merged);
}

ProblemRowsUpdate ProblemList::check_all(const std::vector<json::Value>& entries) {
    ids_.clear();
    ids_.reserve(entries.size());
    id_counts_.clear();
    id_counts_.reserve(entries.size());
    // All ids are counted before the first row is made, because append_rows() asks sharing(),
    // which needs the complete counts.
    for (const json::Value& entry : entries) {
        ids_.push_back(document::converted_song_id(entry));
        count_id(ids_.back());
    }
    rows_.clear();
    document::EntryLayouts layouts;
    for (std::size_t i = 0; i < entries.size(); ++i) append_rows(entries[i], i, true, {}, layouts, rows_);
    ++version_;
    return {true, {}};
}

// `entries` is the document after the change, while `ids_` and `rows_` still describe it before.
// Each case first checks that the two sizes differ just as the change says; if they do not, the
// list is out of step and everything is checked anew.
ProblemRowsUpdate ProblemList::follow(const DocumentChange& change, const std::vector<json::Value>& entries) {
    const std::size_t i = change.index;
    switch (change.kind) {
    case DocumentChange::Kind::entry_edited: {
        if (ids_.size() != entries.size() || i >= entries.size()) return check_all(entries);
        std::vector<Touched> touched = {{i, true}};
        std::optional<document::SongId> id = document::converted_song_id(entries[i]);
        // With the id unchanged no other entry's rows can differ, so entry `i` alone is made
        // again. Otherwise both the group it left and the group it joined are touched: for ids 5,
        // 5, 7, changing entry 1 to 7 touches entry 0 for the old id, and 1 and 2 for the new one.
        if (id != ids_[i]) {
            const std::optional<document::SongId> old = std::exchange(ids_[i], std::move(id));
            if (uncount_id(old)) touch_group(old, touched);
            count_id(ids_[i]);
            if (sharing(i) > 1) touch_group(ids_[i], touched);
        }
        return remake_rows(entries, std::move(touched), {});
    }
    case DocumentChange::Kind::entry_inserted: {
        if (ids_.size() + 1 != entries.size() || i >= entries.size()) return check_all(entries);
        ids_.insert(ids_.begin() + static_cast<std::ptrdiff_t>(i), document::converted_song_id(entries[i]));
        count_id(ids_[i]);
        std::vector<Touched> touched = {{i, true}};
        if (sharing(i) > 1) touch_group(ids_[i], touched);
        return remake_rows(entries, std::move(touched), {IndexShift::Kind::inserted, i});
    }
    case DocumentChange::Kind::entry_removed: {
        if (ids_.size() != entries.size() + 1 || i >= ids_.size()) return check_all(entries);
        // The id is taken out before its group is searched, so touch_group() finds only the
        // entries that remain, at their new indices. The removed entry's own rows are dropped in
        // remake_rows(), even when nothing is touched.
        const std::optional<document::SongId> old = std::move(ids_[i]);
        ids_.erase(ids_.begin() + static_cast<std::ptrdiff_t>(i));
        std::vector<Touched> touched;
        if (uncount_id(old)) touch_group(old, touched);
        return remake_rows(entries, std::move(touched), {IndexShift::Kind::removed, i});
    }
    case DocumentChange::Kind::entries_reordered:
        if (change.before.size() != ids_.size() || entries.size() != ids_.size()) return check_all(entries);
        // A reorder leaves the same ids in the document, so `id_counts_` stays valid and only the
        // places in `ids_` move.
        follow_change(ids_, change, std::optional<document::SongId>());
        return reorder(change.before);
    case DocumentChange::Kind::entries_replaced: break;
    }
    return check_all(entries);
}

void ProblemList::count_id(const std::optional<document::SongId>& id) {
    if (id) ++id_counts_[*id];
}

// Returns whether other entries still have this id, whose rows then need remaking. The id must
// have been counted before, as the result of find() is used without a test. Ids that reach zero
// are erased, so the map holds only ids in use.
bool ProblemList::uncount_id(const std::optional<document::SongId>& id) {
    if (!id) return false;
    const auto found = id_counts_.find(*id);
    const std::size_t before = found->second;
    if (--found->second == 0) id_counts_.erase(found);
    return before > 1;
}

// An entry without a converted id shares it with no one and counts as 1. This also keeps
// touch_group() from being called with an empty id, which would match every entry that has none.
std::size_t ProblemList::sharing(std::size_t entry) const {
    const std::optional<document::SongId>& id = ids_[entry];
    return id ? id_counts_.at(*id) : 1;
}

// The entries of a group are found by looking through the ids, which lie close together:
// faster than keeping a list of entries per id, whose indices every insertion or removal
// would have to move.
void ProblemList::touch_group(const std::optional<document::SongId>& id, std::vector<Touched>& touched) const {
    for (std::size_t entry = 0; entry < ids_.size(); ++entry) {
        // False because only the shared_song_id row of these entries can be affected; their other
        // rows are copied without looking into the entry.
        if (ids_[entry] == id) touched.push_back({entry, false});
    }
}

// Merges the old rows with those of the touched entries in one forward pass, relying on `rows_`
// being ordered by entry index. Untouched entries' rows are carried over with shifted indices,
// touched ones are replaced, and each replacement is noted as a splice.
ProblemRowsUpdate ProblemList::remake_rows(const std::vector<json::Value>& entries, std::vector<Touched> touched,
                                           IndexShift shift) {
    sort_touched(touched);
    const auto new_index = [&](std::size_t old) {
        if (shift.kind == IndexShift::Kind::inserted && old >= shift.at) return old + 1;
        if (shift.kind == IndexShift::Kind::removed && old > shift.at) return old - 1;
        return old;
    };
    // The reverse of new_index. After an insertion at 3, entry 3 has no old index and 4 was 3;
    // after a removal at 3, entry 3 was 4.
    const auto old_index = [&](std::size_t now) -> std::optional<std::size_t> {
        if (shift.kind == IndexShift::Kind::inserted && now >= shift.at) {
            if (now == shift.at) return std::nullopt;
            return now - 1;
        }
        if (shift.kind == IndexShift::Kind::removed && now >= shift.at) return now + 1;
        return now;
    };

    std::vector<Problem> rows;
    rows.reserve(rows_.size() + 2 * touched.size());
    auto old = rows_.cbegin();
    const auto carry_rows_before = [&](std::size_t old_entry) {
        for (; old != rows_.cend() && old->entry_index < old_entry; ++old) {
            rows.push_back(*old);
            rows.back().entry_index = new_index(old->entry_index);
        }
    };
    const auto take_rows_of = [&](std::size_t old_entry) {
        std::vector<Problem> taken;
        for (; old != rows_.cend() && old->entry_index == old_entry; ++old) taken.push_back(*old);
        return taken;
    };

    ProblemRowsUpdate update;
    bool removed_rows_dropped = shift.kind != IndexShift::Kind::removed;
    const auto drop_removed_rows = [&] {
        carry_rows_before(shift.at);
        add_splice(update.splices, rows.size(), take_rows_of(shift.at).size(), 0);
        removed_rows_dropped = true;
    };
    document::EntryLayouts layouts;
    for (const Touched& entry : touched) {
        const std::optional<std::size_t> was = old_index(entry.index);
        // An inserted entry's rows come where the rows of the entry at its place were.
        const std::size_t old_place = was ? *was : shift.at;
        // The removed entry's rows must go before the pass moves beyond them, or
        // carry_rows_before() would keep them. After a removal at 3, touched entry 5 was 6, so the
        // rows of old entry 3 are dropped first.
        if (!removed_rows_dropped && shift.at < old_place) drop_removed_rows();
        carry_rows_before(old_place);
        const std::size_t at = rows.size();
        // Taken even when the entry is looked at again: this moves `old` past the replaced rows
        // and gives the splice its removed count.
        const std::vector<Problem> before = was ? take_rows_of(*was) : std::vector<Problem>();
        append_rows(entries[entry.index], entry.index, entry.look_again, before, layouts, rows);
        add_splice(update.splices, at, before.size(), rows.size() - at);
    }
    if (!removed_rows_dropped) drop_removed_rows();
    carry_rows_before(std::numeric_limits<std::size_t>::max());
    // Only now may `rows_` be replaced, since `old` points into it during the whole pass.
    rows_ = std::move(rows);
    if (!update.empty()) ++version_;
    return update;
}

// The shared_song_id row leads: it belongs to song_id, the form's first field.
void ProblemList::append_rows(const json::Value& entry, std::size_t index, bool look_again,
                              const std::vector<Problem>& before, document::EntryLayouts& layouts,
                              std::vector<Problem>& rows) const {
    if (sharing(index) > 1) rows.push_back({index, ProblemKind::shared_song_id, "song_id"});
    if (look_again) {
        append_entry_problems(entry, index, layouts, rows);
        return;
    }
    for (Problem problem : before) {
        // Whether this row is still due was decided above from the current counts; copying the old
        // one could double it or keep it after the sharing ended.
        if (problem.kind == ProblemKind::shared_song_id) continue;
        problem.entry_index = index;
        rows.push_back(problem);
    }
}

ProblemRowsUpdate ProblemList::reorder(const std::vector<std::size_t>& before) {
    // Where the rows of each entry begin, by its index before the reorder.
    std::vector<std::size_t> first_row(before.size() + 1, 0);
    // Counts each entry's rows one place further on, so that the running sum below turns counts
    // into starts: 2, 0 and 1 rows give 0, 2, 2, 3. Entry `e` then owns the rows from first_row[e]
    // up to first_row[e + 1].
    for (const Problem& row : rows_) ++first_row[row.entry_index + 1];
    for (std::size_t entry = 0; entry < before.size(); ++entry) first_row[entry + 1] += first_row[entry];
    std::vector<Problem> rows;
    rows.reserve(rows_.size());
    for (std::size_t now = 0; now < before.size(); ++now) {
        for (std::size_t row = first_row[before[now]]; row < first_row[before[now] + 1]; ++row) {
            rows.push_back(rows_[row]);
            rows.back().entry_index = now;
        }
    }
    rows_ = std::move(rows);
    ++version_;
    return {true, {}};
}

ProblemCells ProblemList::cells(std::size_t row, const std::vector<json::Value>& entries) const {
    const Problem& problem = rows_[row];
    const json::Value& entry = entries[problem.entry_index];
    ProblemCells cells;
    if (entry.is_object()) {
        cells.song_id = song_id_text(entry);
        cells.title = text_form_of_member(entry.as_object(), "title");
    }
    cells.key = problem.key;
    // The sharing count is read when the cells are asked for and is not stored in the row. When a
    // group shrinks from 3 to 2, its rows therefore have to be spliced although their kind stays
    // the same.
    cells.text = problem_text(problem, entry, sharing(problem.entry_index));
    return cells;
}

std::string problem_button_text(std::size_t problems) { return "問題 " + std::to_string(problems); }

}  // namespace editing
