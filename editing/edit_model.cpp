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

void add_mark(std::set<document::SongId>& marks, const std::optional<document::SongId>& id) {
    if (id) marks.insert(*id);
}

}  // namespace

std::string song_id_text(const json::Value& entry) {
    std::string text;
    try {
        text = document::song_id_of(entry).text();
    } catch (const document::SongIdError&) {
        const json::Value* stored = entry.is_object() ? entry.as_object().find("song_id") : nullptr;
        text = text_form(stored != nullptr ? *stored : json::Value());
    }
    return support::excerpt(text, SONG_ID_LABEL_CHARACTERS);
}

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
}

void EditModel::mark_saved() {
    open_run_.reset();
    saved_position_ = position_;
    saved_state_reachable_ = true;
    lost_marks_.clear();
    update_marks();
}

void EditModel::mark_unsaved() {
    saved_state_reachable_ = false;
    update_marks();
}

std::optional<CommitOutcome> EditModel::commit(std::size_t index, const json::Object& merged,
                                               const CommitKind& kind) {
    json::Value& stored = entries_.at(index);
    if (!stored.is_object()) throw std::runtime_error("data[" + std::to_string(index) + "] is not an object");
    std::vector<MemberChange> members = member_changes(stored.as_object(), merged);
    if (members.empty()) return std::nullopt;

    CommitOutcome outcome{DocumentChange::edited(index), {}};
    for (const MemberChange& member : members) {
        outcome.keys_changed.push_back(member.key);
        if (document::is_known_key(member.key) && !is_form_key(member.key))
            outcome.fixed_keys_replaced.push_back(member.key);
    }

    if (continues_run(index, kind)) {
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
        json::Object& entry = stored.as_object();
        for (const MemberChange& member : members) entry.set(member.key, member.after);
        // A run that has come back to where it started, such as a letter typed and erased
        // again, is no step.
        std::erase_if(edit.members, [](const MemberChange& m) { return m.before && json::identical(*m.before, m.after); });
        history_bytes_ -= step.bytes;
        if (edit.members.empty()) {
            steps_.pop_back();
            --position_;
        } else {
            add_mark(step.marks, row_song_id(stored));
            step.bytes = approximate_bytes(step);
            history_bytes_ += step.bytes;
        }
        update_marks();
        return outcome;
    }

    EditStep step;
    step.label = kind.label.empty() ? commit_label(members, stored) : kind.label;
    add_mark(step.marks, row_song_id(stored));
    step.change = EntryEdit{index, std::move(members)};
    apply_step(step, entries_);
    add_mark(step.marks, row_song_id(stored));
    push(std::move(step));
    if (!kind.run.empty()) open_run_ = kind.run;
    return outcome;
}

void EditModel::end_run() { open_run_.reset(); }

bool EditModel::continues_run(std::size_t index, const CommitKind& kind) const {
    if (kind.run.empty() || open_run_ != kind.run || position_ == 0 || position_ != steps_.size()) return false;
    const EntryEdit* edit = std::get_if<EntryEdit>(&steps_.back().change);
    return edit != nullptr && edit->index == index;
}

DocumentChange EditModel::add_new_entry(const document::SongId& id) {
    json::Object entry = document::default_entry();
    entry.set("song_id", id.to_json());
    EditStep step;
    step.label = "曲の追加 (song_id " + id.text() + ")";
    step.marks.insert(id);
    step.change = EntryInsertion{entries_.size(), json::Value(std::move(entry))};
    DocumentChange change = apply_step(step, entries_);
    push(std::move(step));
    return change;
}

DocumentChange EditModel::delete_entry(std::size_t index) {
    EditStep step;
    step.label = "曲の削除 " + song_id_label(entries_.at(index));
    step.marks.insert(document::SongId(-1));
    step.change = EntryRemoval{index, json::Value()};
    DocumentChange change = apply_step(step, entries_);
    push(std::move(step));
    return change;
}

std::optional<DocumentChange> EditModel::sort_by_song_id() {
    // Every id is worked out before anything moves, so that one that fails leaves the order.
    std::vector<document::SongId> ids;
    ids.reserve(entries_.size());
    for (const json::Value& entry : entries_) ids.push_back(document::song_id_of(entry));
    if (std::is_sorted(ids.begin(), ids.end())) {
        end_run();
        return std::nullopt;
    }
    std::vector<std::size_t> before(entries_.size());
    for (std::size_t i = 0; i < before.size(); ++i) before[i] = i;
    std::stable_sort(before.begin(), before.end(), [&](std::size_t a, std::size_t b) { return ids[a] < ids[b]; });
    EditStep step;
    step.label = "song_idで並び替え";
    step.change = EntryReordering{std::move(before)};
    DocumentChange change = apply_step(step, entries_);
    push(std::move(step));
    return change;
}

HistoryMove EditModel::undo() {
    if (!can_undo()) throw std::logic_error("nothing to undo");
    open_run_.reset();
    EditStep& step = steps_[position_ - 1];
    HistoryMove move{revert_step(step, entries_), step.label};
    --position_;
    update_marks();
    return move;
}

HistoryMove EditModel::redo() {
    if (!can_redo()) throw std::logic_error("nothing to redo");
    open_run_.reset();
    EditStep& step = steps_[position_];
    HistoryMove move{apply_step(step, entries_), step.label};
    ++position_;
    update_marks();
    return move;
}

void EditModel::push(EditStep step) {
    open_run_.reset();
    drop_undone_steps();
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

void EditModel::drop_oldest_steps() {
    while (history_bytes_ > HISTORY_BYTES && steps_.size() > KEPT_STEPS) {
        EditStep& oldest = steps_.front();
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
    const auto [first, last] = std::minmax(position_, saved_position_);
    for (std::size_t i = first; i < last; ++i) marks_.insert(steps_[i].marks.begin(), steps_[i].marks.end());
}

}  // namespace editing
