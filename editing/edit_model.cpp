/*
 * Changes the document one step at a time and keeps the steps so that each can be taken back. A
 * changing method builds a step with its label and marks, applies it to the entries and hands it
 * to push, which drops the undone steps, counts the new one's bytes and trims the oldest; then the
 * listeners are told. Undo and redo only move the position over steps that stay in the list. A
 * commit that continues the open run does not push but folds into the newest step. The marks are
 * worked out anew whenever the position or the saved position moves.
 */
#include "editing/edit_model.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "document/song_entry.h"
#include "editing/form_rules.h"
#include "editing/text_form.h"
#include "support/error_text.h"

namespace editing {
namespace {

// Song ids are values from the file, of any length.
constexpr std::size_t SONG_ID_LABEL_CHARACTERS = 40;

bool is_form_key(std::string_view key) {
    return std::any_of(std::begin(FORM_FIELDS), std::end(FORM_FIELDS),
                       [&](const FormField& field) { return field.key == key; });
}

std::string song_id_label(const json::Value& entry) { return "(song_id " + song_id_text(entry) + ")"; }

// "title の入力" for the form's fields that the commit changed; "固定値への置き換え" when
// it changed only members that the form does not show.
std::string commit_label(const std::vector<MemberChange>& members, const json::Value& entry) {
    std::string keys;
    for (const MemberChange& member : members) {
        if (!is_form_key(member.key)) continue;
        if (!keys.empty()) keys += ", ";
        keys += member.key;
    }
    if (keys.empty()) return "固定値への置き換え " + song_id_label(entry);
    return keys + " の入力";
}

// The song id of an entry, when it converts: the one its row shows.
std::optional<document::SongId> row_song_id(const json::Value& entry) {
    try {
        return document::song_id_of(entry);
    } catch (const document::SongIdError&) {
        return std::nullopt;
    }
}

// An entry whose id does not convert leaves no mark. Its change still counts as unsaved, since
// is_modified goes by the history's positions and not by the marks.
void add_mark(std::set<document::SongId>& marks, const std::optional<document::SongId>& id) {
    if (id) marks.insert(*id);
}

}  // namespace

std::string song_id_text(const json::Value& entry) {
    std::string text;
    try {
        text = document::song_id_of(entry).text();
    } catch (const document::SongIdError&) {
        // The stored value stands in for an id that does not convert; an entry that is no object
        // or has no song_id gives the text form of a default json::Value.
        const json::Value* stored = entry.is_object() ? entry.as_object().find("song_id") : nullptr;
        text = text_form(stored != nullptr ? *stored : json::Value());
    }
    return support::excerpt(text, SONG_ID_LABEL_CHARACTERS);
}

// The serial counter and the listeners carry over: a step of the new document never shares a
// serial with one of the old.
void EditModel::load(json::Value data_ver, std::vector<json::Value> entries) {
    data_ver_ = std::move(data_ver);
    entries_ = std::move(entries);
    steps_.clear();
    position_ = 0;
    saved_position_ = 0;
    saved_state_reachable_ = true;
    lost_marks_.clear();
    history_bytes_ = 0;
    open_run_.reset();
    update_marks();
    tell(ModelEvent::Kind::loaded, DocumentChange::replaced());
}

void EditModel::mark_saved() {
    // Typing after a save must start a step of its own. If it grew the step just before the saved
    // point, position_ would still equal saved_position_ and the document would pass for
    // unmodified.
    open_run_.reset();
    saved_position_ = position_;
    saved_state_reachable_ = true;
    lost_marks_.clear();
    update_marks();
    tell(ModelEvent::Kind::saved, std::nullopt);
}

void EditModel::mark_unsaved() {
    // Only this flag changes, so the document can be modified with both positions equal and no
    // marks at all. mark_saved or load sets it back.
    saved_state_reachable_ = false;
    update_marks();
    tell(ModelEvent::Kind::marked_unsaved, std::nullopt);
}

std::optional<CommitOutcome> EditModel::commit(std::size_t index, const json::Object& merged,
                                               const CommitKind& kind) {
    json::Value& stored = entries_.at(index);
    if (!stored.is_object()) throw std::runtime_error("data[" + std::to_string(index) + "] is not an object");
    std::vector<MemberChange> members = member_changes(stored.as_object(), merged);
    // A commit without changes returns before the run is looked at: it tells nobody and leaves an
    // open run open.
    if (members.empty()) return std::nullopt;

    CommitOutcome outcome{DocumentChange::edited(index), {}, {}};
    for (const MemberChange& member : members) {
        outcome.keys_changed.push_back(member.key);
        // A member that the commit removes has no `after` and is listed only among the changed
        // keys.
        if (member.after && document::is_known_key(member.key) && !is_form_key(member.key))
            outcome.fixed_keys_replaced.push_back(member.key);
    }
    if (continues_run(index, kind)) return grow_run(index, std::move(members), std::move(outcome));

    EditStep step;
    // The label is made before the step is applied, so it names the song id that the entry had
    // until now.
    step.label = kind.label.empty() ? commit_label(members, stored) : kind.label;
    // The id is marked both before and after the change, because the commit may change song_id
    // itself: going from 5 to 7 marks 5 and 7.
    add_mark(step.marks, row_song_id(stored));
    step.change = EntryEdit{index, std::move(members)};
    apply_step(step, entries_);
    add_mark(step.marks, row_song_id(stored));
    // push gives the step this serial and closes any open run, so the serial is read before it and
    // the new run is opened after it.
    const std::uint64_t serial = next_serial_;
    push(std::move(step));
    if (!kind.run.empty()) open_run_ = OpenRun{kind.run, serial};
    tell(ModelEvent::Kind::step_added, outcome.change);
    return outcome;
}

// Folds a commit into the newest step so that one undo takes back the whole run. A key changed
// before keeps its first `before` and gets the new `after`: typing "a", "ab", "abc" leaves one
// change from "a" to "abc".
std::optional<CommitOutcome> EditModel::grow_run(std::size_t index, std::vector<MemberChange> members,
                                                 CommitOutcome outcome) {
    EditStep& step = steps_.back();
    EntryEdit& edit = std::get<EntryEdit>(step.change);
    for (MemberChange& member : members) {
        const auto same_key = [&](const MemberChange& m) { return m.key == member.key; };
        const auto earlier = std::find_if(edit.members.begin(), edit.members.end(), same_key);
        if (earlier != edit.members.end())
            earlier->after = member.after;
        else
            edit.members.push_back(member);
    }
    // Only this commit's members are applied, since the earlier ones are in the entry already.
    // They go through a passing step that never enters the history.
    EntryEdit latest{index, std::move(members)};
    EditStep applied{std::move(latest), {}, {}, 0, 0};
    apply_step(applied, entries_);
    // Members that are back at their first value leave the step. This comes after the entry was
    // changed, as the entry still needed the way back.
    std::erase_if(edit.members, changes_nothing);
    history_bytes_ -= step.bytes;
    if (edit.members.empty()) {
        // The run has come back to where it started, such as a letter typed and erased
        // again: no step, and the run is over.
        steps_.pop_back();
        --position_;
        open_run_.reset();
        update_marks();
        tell(ModelEvent::Kind::step_dropped, outcome.change);
        return outcome;
    }
    // Ids that the run passed through keep their marks for as long as the step lives.
    add_mark(step.marks, row_song_id(entries_[index]));
    step.bytes = approximate_bytes(step);
    history_bytes_ += step.bytes;
    drop_oldest_steps();
    update_marks();
    tell(ModelEvent::Kind::step_grown, outcome.change);
    return outcome;
}

void EditModel::end_run() { open_run_.reset(); }

// The serial ties the run to its step, whose place in the list shifts when older steps are
// dropped. The test for position_ > 0 keeps back() from being called on an empty history.
bool EditModel::run_is_open(const std::string& run) const {
    return open_run_ && open_run_->run == run && position_ == steps_.size() && position_ > 0 &&
           steps_.back().serial == open_run_->step;
}

bool EditModel::continues_run(std::size_t index, const CommitKind& kind) const {
    if (kind.run.empty() || !run_is_open(kind.run)) return false;
    // The same run name on another entry, or a newest step that is no edit, starts a new step.
    const EntryEdit* edit = std::get_if<EntryEdit>(&steps_.back().change);
    return edit != nullptr && edit->index == index;
}

DocumentChange EditModel::add_new_entry(const document::SongId& id) {
    json::Object entry = document::default_entry();
    entry.set("song_id", id.to_json());
    std::vector<json::Value> entries;
    entries.emplace_back(std::move(entry));
    // add_entries gives none only for an empty list, and this one holds one entry, so the result
    // can be dereferenced.
    return *add_entries(std::move(entries), "曲の追加 (song_id " + id.text() + ")");
}

std::optional<DocumentChange> EditModel::add_entries(std::vector<json::Value> entries, std::string label) {
    if (entries.empty()) return std::nullopt;
    EditStep step;
    step.label = std::move(label);
    for (const json::Value& entry : entries) add_mark(step.marks, row_song_id(entry));
    // Braces evaluate from left to right, so the count is read before the list is moved away. The
    // marks above are also taken while the entries are still here.
    step.change = EntryInsertion{entries_.size(), entries.size(), std::move(entries)};
    DocumentChange change = apply_step(step, entries_);
    push(std::move(step));
    tell(ModelEvent::Kind::step_added, change);
    return change;
}

DocumentChange EditModel::delete_entry(std::size_t index) {
    EditStep step;
    // at() throws for an index out of range before anything has changed, and the label is read
    // while the entry still stands.
    step.label = "曲の削除 " + song_id_label(entries_.at(index));
    step.marks.insert(document::SongId(-1));
    step.change = EntryRemoval{index, json::Value()};
    DocumentChange change = apply_step(step, entries_);
    push(std::move(step));
    tell(ModelEvent::Kind::step_added, change);
    return change;
}

std::optional<DocumentChange> EditModel::sort_by_song_id() {
    // Every id is worked out before anything moves, so that one that fails leaves the order.
    std::vector<document::SongId> ids;
    ids.reserve(entries_.size());
    for (const json::Value& entry : entries_) ids.push_back(document::song_id_of(entry));
    // Entries in order already make no step and no event, yet the open run ends as it does with a
    // real sort.
    if (std::is_sorted(ids.begin(), ids.end())) {
        end_run();
        return std::nullopt;
    }
    std::vector<std::size_t> before(entries_.size());
    for (std::size_t i = 0; i < before.size(); ++i) before[i] = i;
    // Sorts places instead of entries: ids 30, 10, 20 give before {1, 2, 0}. Entries with equal
    // ids keep their order.
    std::stable_sort(before.begin(), before.end(), [&](std::size_t a, std::size_t b) { return ids[a] < ids[b]; });
    EditStep step;
    step.label = "song_idで並び替え";
    step.change = EntryReordering::of(before);
    DocumentChange change = apply_step(step, entries_);
    push(std::move(step));
    tell(ModelEvent::Kind::step_added, change);
    return change;
}

HistoryMove EditModel::undo() {
    if (!can_undo()) throw std::logic_error("nothing to undo");
    // Without this, undo followed by redo would make the run's step the newest done one again, and
    // later typing would grow it.
    open_run_.reset();
    EditStep& step = steps_[position_ - 1];
    // The step stays in the list for redo; the position alone tells that it is undone.
    HistoryMove move{revert_step(step, entries_), step.label};
    --position_;
    update_marks();
    tell(ModelEvent::Kind::undone, move.change);
    return move;
}

HistoryMove EditModel::redo() {
    if (!can_redo()) throw std::logic_error("nothing to redo");
    open_run_.reset();
    EditStep& step = steps_[position_];
    HistoryMove move{apply_step(step, entries_), step.label};
    ++position_;
    update_marks();
    tell(ModelEvent::Kind::redone, move.change);
    return move;
}

// The step must fit the document as it stands now, because it is applied before push drops the
// undone steps.
void EditModel::replay_added_step(EditStep step) {
    DocumentChange change = apply_step(step, entries_);
    push(std::move(step));
    tell(ModelEvent::Kind::step_added, std::move(change));
}

void EditModel::replay_grown_step(EditStep step) {
    if (!can_undo()) throw std::logic_error("no step to grow");
    open_run_.reset();
    // With the undone steps gone, back() is the newest done step; can_undo() made sure that there
    // is one.
    drop_undone_steps();
    EditStep& newest = steps_.back();
    revert_step(newest, entries_);
    DocumentChange change = apply_step(step, entries_);
    history_bytes_ -= newest.bytes;
    // The grown step keeps its serial, as it does when a run grows it in place.
    step.serial = newest.serial;
    step.bytes = approximate_bytes(step);
    history_bytes_ += step.bytes;
    newest = std::move(step);
    drop_oldest_steps();
    update_marks();
    tell(ModelEvent::Kind::step_grown, std::move(change));
}

void EditModel::replay_dropped_step() {
    if (!can_undo()) throw std::logic_error("no step to drop");
    open_run_.reset();
    drop_undone_steps();
    DocumentChange change = revert_step(steps_.back(), entries_);
    history_bytes_ -= steps_.back().bytes;
    steps_.pop_back();
    --position_;
    update_marks();
    tell(ModelEvent::Kind::step_dropped, std::move(change));
}

// Listeners are told after the model is whole again; they may read anything of it.
void EditModel::tell(ModelEvent::Kind kind, std::optional<DocumentChange> change) {
    const ModelEvent event{kind, std::move(change)};
    for (const Listener& listener : listeners_) listener(event);
}

void EditModel::push(EditStep step) {
    open_run_.reset();
    drop_undone_steps();
    step.serial = next_serial_++;
    // Measured once, with the step done, and kept in it. Undo and redo change what a step holds,
    // but dropping it subtracts just the amount added here.
    step.bytes = approximate_bytes(step);
    history_bytes_ += step.bytes;
    steps_.push_back(std::move(step));
    ++position_;
    drop_oldest_steps();
    update_marks();
}

// When the saved document lies among the steps dropped, it can no longer be reached: the
// document differs from it by those steps for good, and their marks stay.
void EditModel::drop_undone_steps() {
    // With three steps, saved at 3 and undone to 1, a new change drops steps 1 and 2 (counted from
    // 0): their marks are kept and the saved position becomes 1.
    if (saved_position_ > position_) {
        for (std::size_t i = position_; i < saved_position_; ++i) {
            lost_marks_.insert(steps_[i].marks.begin(), steps_[i].marks.end());
        }
        saved_position_ = position_;
        saved_state_reachable_ = false;
    }
    while (steps_.size() > position_) {
        history_bytes_ -= steps_.back().bytes;
        steps_.pop_back();
    }
}

// Only ever called with every step done: the oldest step is done, so dropping it moves
// the position back by one.
void EditModel::drop_oldest_steps() {
    while (history_bytes_ > history_limit_ && steps_.size() > 1) {
        EditStep& oldest = steps_.front();
        // At 0 the saved document lies before the oldest step, so this step is part of what
        // differs from it. Otherwise the saved position moves down with the places of the steps.
        if (saved_position_ == 0) {
            lost_marks_.insert(oldest.marks.begin(), oldest.marks.end());
            saved_state_reachable_ = false;
        } else {
            --saved_position_;
        }
        history_bytes_ -= oldest.bytes;
        steps_.pop_front();
        --position_;
    }
}

void EditModel::update_marks() {
    marks_ = lost_marks_;
    // The same steps count in both directions: saved at 2 and now at 4, or saved at 4 and now at
    // 2, both give the marks of steps 2 and 3.
    const auto [first, last] = std::minmax(position_, saved_position_);
    for (std::size_t i = first; i < last && i < steps_.size(); ++i) {
        marks_.insert(steps_[i].marks.begin(), steps_[i].marks.end());
    }
}

}  // namespace editing
