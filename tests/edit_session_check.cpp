/*
 * Drives an EditModel with its FormSession and a deliberately plain reference through the same
 * operations, and reports the first point where the two disagree. Choices decides each operation
 * and its arguments, so an equal run of picks gives the same operations. Each operation calls the
 * real objects and then the reference, and after it compare() checks entries, marks, undo state,
 * labels and form texts. The reference keeps a full copy of the document per step, so its undo is
 * a change of index. A moving focus is part of the input: leaving a field ends a typing run and
 * commits a pending number, so operations that act on the document move the focus first or right
 * after.
 */
#include "edit_session_check.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <vector>

#include "document/song_entry.h"
#include "document/song_id.h"
#include "editing/edit_model.h"
#include "editing/form_rules.h"
#include "editing/form_session.h"
#include "json/text.h"

namespace {

using Entries = std::vector<json::Value>;
using Marks = std::set<document::SongId>;
// Also what Reference::index_of gives for a key that is not in the form.
constexpr std::size_t FIELDS = std::size(editing::FORM_FIELDS);

// The sizes are compared first, because std::equal is given no end for b and would read past it if
// a were longer.
bool same(const Entries& a, const Entries& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
               return json::identical(x, y);
           });
}

// The entry's song id, or nothing when its value cannot be read as one, so that marking such an
// entry does not end the check with an exception.
std::optional<document::SongId> row_id(const json::Value& entry) {
    try {
        return document::song_id_of(entry);
    } catch (const document::SongIdError&) {
        return std::nullopt;
    }
}

// Counts newlines backwards, including the one that ends the text, and stops on the newline before
// the wanted lines. With "a\nb\nc\n" and count 1 the result is "\nc\n". A text with fewer lines is
// returned whole.
std::string last_lines(const std::string& text, std::size_t count) {
    std::size_t start = text.size();
    for (std::size_t lines = 0; start > 0 && lines <= count; --start) {
        if (text[start - 1] == '\n') ++lines;
    }
    return text.substr(start);
}

// Erases one UTF-8 character and not one byte, so the text stays valid. "夜明け" is 9 bytes: two
// continuation bytes are skipped, end becomes 7, and the first 6 bytes remain. Empty text stays
// empty.
std::string remove_last_character(const std::string& text) {
    std::size_t end = text.size();
    while (end > 0 && (static_cast<unsigned char>(text[end - 1]) & 0xC0) == 0x80) --end;  // continuation bytes
    return end > 0 ? text.substr(0, end - 1) : text;
}

// A song with values the form would write otherwise: a looked-at song must keep them.
Entries fixture() {
    json::Object first = document::default_entry();
    first.set("song_id", 1000);
    first.set("title", "夜明け");
    first.set("texture_title", 7);
    first.set("extra", json::Array{1, 2});
    json::Object second = document::default_entry();
    second.set("song_id", 1001);
    second.set("title", 123);
    second.set("SPN_level", "7");
    // Starts from an empty object and not from default_entry(), so the entry has these two keys
    // alone and the form must cope with the absence of the others.
    json::Object third;
    third.set("song_id", 1002);
    third.set("title", "missing keys");
    json::Object fourth = document::default_entry();
    fourth.set("song_id", "0100");
    fourth.set("title", "x");
    fourth.set("SPA_level", 150);
    return {first, second, third, fourth};
}

// The history as full copies of the document.
class ReferenceHistory {
public:
    // What a step did, so that undo and redo can tell where the form goes.
    struct Change {
        // Tells history_move how to follow the step. An edit, insert or remove uses index, and the
        // latter two count as well; a sort uses before alone.
        enum Kind { edit, insert, remove, sort } kind = edit;
        std::size_t index = 0;
        std::size_t count = 1;
        std::vector<std::size_t> before;  // a sort: new place i holds the entry of old place before[i]
    };
    // A step holds the whole document as it stands after it, so taking it back means reading the
    // copy of the step before, or loaded_ for the first.
    struct Step {
        Entries after;
        std::string label;
        Marks marks;
        Change change;
    };

    // A loaded document counts as saved: both positions are 0, nothing is marked, and saved_doc_
    // is the copy that a later reload returns to.
    void load(Entries entries) {
        loaded_ = std::move(entries);
        steps_.clear();
        position_ = saved_ = 0;
        reachable_ = true;
        lost_.clear();
        saved_doc_ = loaded_;
    }
    const Entries& doc() const { return position_ == 0 ? loaded_ : steps_[position_ - 1].after; }
    // The document as it was before the last applied step. Comparing with it shows whether a run
    // of typing has come back to where it started.
    const Entries& before_newest() const { return position_ <= 1 ? loaded_ : steps_[position_ - 2].after; }
    const Entries& saved_doc() const { return saved_doc_; }
    // Drops the steps that could be redone and adds a new one. If the saved state is among those
    // dropped, it can no longer be reached by undo or redo: saved at 3 and undone to 1, steps_[1]
    // and steps_[2] go, so their marks move to lost_ and saved_ becomes 1, the last place both
    // histories share.
    void push(Entries after, std::string label, Marks marks, Change change) {
        if (saved_ > position_) {
            for (std::size_t i = position_; i < saved_; ++i) lost_.insert(steps_[i].marks.begin(), steps_[i].marks.end());
            saved_ = position_;
            reachable_ = false;
        }
        // Must come after the marks above were collected, since it destroys the steps that hold
        // them.
        steps_.resize(position_);
        steps_.push_back({std::move(after), std::move(label), std::move(marks), std::move(change)});
        ++position_;
    }
    Step& newest() { return steps_[position_ - 1]; }
    // Only for a step of a run still open, with nothing to redo above it. Saving ends a run, so
    // saved_ lies below the dropped step and stays a valid position.
    void drop_newest() {
        steps_.pop_back();
        --position_;
    }
    // A step may be grown or dropped in place only when no redo steps follow it, because their
    // copies were made on top of it.
    bool newest_is_last() const { return position_ == steps_.size() && position_ > 0; }
    void undo() { --position_; }
    void redo() { ++position_; }
    bool can_undo() const { return position_ > 0; }
    bool can_redo() const { return position_ < steps_.size(); }
    // The change of the step that undo would take back, or redo do again.
    const Change& undo_change() const { return steps_[position_ - 1].change; }
    // Valid only while can_redo() holds, as undo_change() is only while can_undo() holds; neither
    // checks this itself.
    const Change& redo_change() const { return steps_[position_].change; }
    std::string undo_label() const { return can_undo() ? steps_[position_ - 1].label : ""; }
    std::string redo_label() const { return can_redo() ? steps_[position_].label : ""; }
    void saved() {
        saved_ = position_;
        reachable_ = true;
        lost_.clear();
        saved_doc_ = doc();
    }
    // Once the saved state is lost, the document counts as modified until the next save, even if
    // the two positions meet again.
    bool modified() const { return !reachable_ || position_ != saved_; }
    // The ids touched between the saved state and the current one, in whichever direction. Saved
    // at 1 and now at 3, or saved at 3 and undone to 1, both give the marks of steps_[1] and
    // steps_[2], with those of lost_ added.
    Marks marks() const {
        Marks marks = lost_;
        for (std::size_t i = std::min(position_, saved_); i < std::max(position_, saved_); ++i)
            marks.insert(steps_[i].marks.begin(), steps_[i].marks.end());
        return marks;
    }
    std::size_t step_count() const { return steps_.size(); }

private:
    Entries loaded_;
    Entries saved_doc_;
    std::vector<Step> steps_;
    // Steps below position_ are applied; those from position_ on can be redone.
    std::size_t position_ = 0;
    std::size_t saved_ = 0;
    bool reachable_ = true;
    // Marks of dropped steps that lay between the document and its saved state. They still
    // describe a difference from the saved file, so they stay until a save or load.
    Marks lost_;
};

// What the form session should do, written plainly over the full copies.
class Reference {
public:
    ReferenceHistory history;
    // What the form shows, which may be text that is not committed or cannot be.
    std::array<std::string, FIELDS> texts;
    std::optional<std::size_t> current;

    void load(Entries entries) {
        history.load(std::move(entries));
        unbind();
    }
    // Leaves texts as they are: a form without an entry goes on showing its last contents, and
    // compare() holds the session to that.
    void unbind() {
        current.reset();
        run_.reset();
    }
    // Fills the form from the entry and discards whatever was typed but not committed, so callers
    // commit first when the text must survive.
    void bind(std::size_t index) {
        current = index;
        run_.reset();
        base_ = history.doc()[index].as_object();
        for (std::size_t i = 0; i < FIELDS; ++i) filled_[i] = editing::field_text_for(base_, editing::FORM_FIELDS[i].key);
        texts = filled_;
    }
    void end_run() { run_.reset(); }

    // Typing into a text field: a commit in the run of that field.
    void edit_text(std::size_t field, std::string text) {
        texts[field] = std::move(text);
        if (!current) return;
        // One field that collect_form rejects blocks the commit of every other field too: the
        // typed text shows, but the document waits.
        const std::optional<json::Object> target = commit_target();
        if (!target) return;
        Entries after = history.doc();
        after[*current] = *target;
        // The step count guards against growing a step that some other commit has put on top since
        // the run began.
        const bool run_open = run_ == field && history.newest_is_last() && run_step_ == history.step_count();
        if (run_open) {
            if (same(after, history.doc())) return;
            // Typing a letter and erasing it leaves no step behind. The run closes with it, so the
            // next letter starts a new step.
            if (same(after, history.before_newest())) {
                history.drop_newest();
                run_.reset();
                return;
            }
            ReferenceHistory::Step& step = history.newest();
            step.after = std::move(after);
            // Marks only gather while a step grows, so each id the entry passes through in the run
            // stays marked. The label stays the one given at the start.
            add_mark(step.marks, step.after[*current]);
            return;
        }
        run_.reset();
        if (same(after, history.doc())) return;
        push_commit(std::move(after), {}, field);
        run_ = field;
        run_step_ = history.step_count();
    }
    // A number is not committed per keystroke; leave() or another commit takes it up, since
    // half-typed numbers are often not valid.
    void edit_number(std::size_t field, std::string text) { texts[field] = std::move(text); }
    void leave(std::size_t field) {
        run_.reset();
        if (editing::FORM_FIELDS[field].numeric && uncommitted()) commit(field);
    }
    // A chart import is a run of its own: its commits grow one step, which goes when they
    // come back to where they started.
    void import(const std::vector<std::pair<std::size_t, std::string>>& values) {
        run_.reset();
        // True while the import has a step of its own on top. After that step was dropped, a later
        // field that changes something pushes a new one.
        bool stepped = false;
        for (const auto& [field, text] : values) {
            texts[field] = text;
            if (!current) continue;
            const std::optional<json::Object> target = commit_target();
            if (!target) continue;
            Entries after = history.doc();
            after[*current] = *target;
            if (same(after, history.doc())) continue;
            if (!stepped) {
                push_commit(std::move(after), "BMSの取り込み");
                stepped = true;
            } else if (same(after, history.before_newest())) {
                history.drop_newest();
                stepped = false;
            } else {
                history.newest().after = std::move(after);
                add_mark(history.newest().marks, history.newest().after[*current]);
            }
        }
    }
    // False when the form holds text that cannot be committed.
    bool select(std::size_t index) {
        if (current && *current != index && uncommitted()) {
            // Going to another entry is refused while the form cannot be committed, and the form
            // then keeps its entry and texts.
            run_.reset();
            if (!commit() && edited_since_fill()) return false;
        }
        // Choosing the same entry again is never refused: text that can be committed is, and other
        // text is replaced when bind() refills the form.
        if (current && *current == index && uncommitted() && commit_target()) commit();
        bind(index);
        return true;
    }
    bool commit_changes() {
        run_.reset();
        if (!uncommitted()) return true;
        return commit() || !edited_since_fill();
    }
    // Text that cannot be committed counts as uncommitted, so that callers notice it and do not
    // lose it silently.
    bool uncommitted() const {
        if (!current) return false;
        const std::optional<json::Object> target = commit_target();
        if (!target) return true;
        return !json::identical(json::Value(*target), history.doc()[*current]);
    }
    // Takes the saved entry as the new starting point for edits but keeps the shown texts, so the
    // form does not change under the user.
    void saved() {
        run_.reset();
        history.saved();
        if (!current) return;
        base_ = history.doc()[*current].as_object();
        for (std::size_t i = 0; i < FIELDS; ++i) filled_[i] = editing::field_text_for(base_, editing::FORM_FIELDS[i].key);
    }

    // Where the document went by the step undone or redone: the changed entry when there
    // is one, else where the current entry went.
    void moved_history(std::optional<std::size_t> changed, std::optional<std::size_t> current_after) {
        if (changed) {
            bind(*changed);
        } else if (current_after) {
            bind(*current_after);
        } else {
            unbind();
        }
    }

private:
    // Merges into the entry as it was when the form was filled, not as last committed. So when the
    // texts return to the filled ones the result is base_ itself, and a title stored as the number
    // 123 becomes that number again and not text.
    std::optional<json::Object> commit_target() const {
        if (!edited_since_fill()) return base_;
        try {
            return editing::merge_preserve_unknown(
                base_, editing::collect_form([this](std::string_view key) { return texts[index_of(key)]; }));
        } catch (const editing::FormError&) {
            return std::nullopt;
        }
    }
    // An unknown key gives FIELDS, one past the end of texts, so collect_form may ask only for
    // keys of FORM_FIELDS.
    static std::size_t index_of(std::string_view key) {
        for (std::size_t i = 0; i < FIELDS; ++i) {
            if (editing::FORM_FIELDS[i].key == key) return i;
        }
        return FIELDS;
    }
    // Number fields are compared by value, so two spellings that int_or reads alike are no edit.
    // Text that int_or rejects is one.
    bool differs(std::size_t i) const {
        if (texts[i] == filled_[i]) return false;
        if (!editing::FORM_FIELDS[i].numeric) return true;
        const auto number = [&](const std::string& text) -> std::optional<json::Value> {
            try {
                return editing::int_or(editing::FORM_FIELDS[i].key, text, 0);
            } catch (const editing::FormError&) {
                return std::nullopt;
            }
        };
        const auto shown = number(texts[i]);
        const auto before = number(filled_[i]);
        return !shown || !before || !json::identical(*shown, *before);
    }
    bool edited_since_fill() const {
        for (std::size_t i = 0; i < FIELDS; ++i) {
            if (differs(i)) return true;
        }
        return false;
    }
    // False only when the form's text is rejected. Success without a change pushes no step.
    bool commit(std::optional<std::size_t> typed_into = std::nullopt) {
        const std::optional<json::Object> target = commit_target();
        if (!target) return false;
        Entries after = history.doc();
        after[*current] = *target;
        if (!same(after, history.doc())) push_commit(std::move(after), {}, typed_into);
        return true;
    }
    static void add_mark(Marks& marks, const json::Value& entry) {
        if (const auto id = row_id(entry)) marks.insert(*id);
    }
    // Marks the id before and after the edit, so a changed song_id marks both. The reference
    // `before` points into the history and must not be used after the push, which may move the
    // steps.
    void push_commit(Entries after, std::string label = {}, std::optional<std::size_t> typed_into = std::nullopt) {
        const json::Value& before = history.doc()[*current];
        Marks marks;
        add_mark(marks, before);
        add_mark(marks, after[*current]);
        if (label.empty()) label = commit_label(typed_into);
        history.push(std::move(after), std::move(label), std::move(marks), {ReferenceHistory::Change::edit, *current, 1, {}});
    }
    // Named after the fields whose values differ from what the form was filled with, and
    // the field typed into.
    std::string commit_label(std::optional<std::size_t> typed_into) const {
        std::string keys;
        for (std::size_t i = 0; i < FIELDS; ++i) {
            // With no typed_into, i differs from it for every field and differs() alone decides.
            // With one, that field is named even when its text is back to the filled one: type "a"
            // in title, leave, then erase it, and the label is still "title の入力".
            if (i != typed_into && !differs(i)) continue;
            if (!keys.empty()) keys += ", ";
            keys += editing::FORM_FIELDS[i].key;
        }
        return keys + " の入力";
    }

    std::array<std::string, FIELDS> filled_;
    json::Object base_;
    // The field of the open typing run, and below it the step count when the run's step was
    // pushed.
    std::optional<std::size_t> run_;
    std::size_t run_step_ = 0;
};

class Check {
public:
    explicit Check(Choices& choices) : choices_(choices), session_(model_) {
        model_.load(json::Value(32), fixture());
        reference_.load(fixture());
    }

    // Stops at the first difference, since everything after it would differ as well. The count
    // includes the operation that diverged.
    SessionCheckResult run(std::size_t operations) {
        SessionCheckResult result;
        while (result.operations < operations && !choices_.exhausted()) {
            ++result.operations;
            operate();
            if (std::string difference = compare(); !difference.empty()) {
                result.divergence = difference + "\nafter the operations that ended so:\n" + last_lines(log_.str(), 40);
                return result;
            }
        }
        return result;
    }

private:
    std::size_t pick(std::size_t n) { return choices_.pick(n); }

    // Moving to the same field does nothing, which lets typing there continue its run. Any other
    // move leaves the old field on both sides, which ends the run and commits a pending number.
    void focus(std::optional<std::size_t> field) {
        if (focused_ && focused_ != field) {
            session_.leave(editing::FORM_FIELDS[*focused_].key);
            reference_.leave(*focused_);
        }
        focused_ = field;
    }

    std::string text_for(std::size_t field) {
        const std::string& now = reference_.texts[field];
        if (editing::FORM_FIELDS[field].numeric) {
            const char* numbers[] = {"5", "１２", "12", "", "abc", "150", "0"};
            return numbers[pick(std::size(numbers))];
        }
        // Mostly a letter typed or erased, as a typist does: runs come back to where
        // they started as often as they move on.
        switch (pick(10)) {
            case 0: return "";
            case 1: return "t" + std::to_string(pick(3));
            case 2:
            case 3:
            case 4:
            case 5: return now + (pick(2) ? "a" : "b");
            default: return remove_last_character(now);
        }
    }

    // The select comes before the focus change, so it has to deal itself with a number still being
    // typed. The answer is checked here because compare() sees only the resulting state.
    void choose(std::size_t entry) {
        log_ << " select " << entry << "\n";
        const bool moved = session_.select(entry);
        const bool expected = reference_.select(entry);
        if (moved != expected) mismatch_ = "select answered " + std::to_string(moved);
        // The click moves the keyboard focus to the list after the choice.
        focus(std::nullopt);
    }

    void operate() {
        const std::size_t count = model_.entries().size();
        switch (pick(14)) {
            case 0:
            case 1:
                // Deleting can empty the list, and then there is nothing to select.
                if (count > 0) choose(pick(count));
                break;
            case 2:
            case 3:
            case 4: {
                // Typing goes on in the field that has the focus more often than not.
                const std::size_t field = focused_ && pick(4) != 0 ? *focused_ : pick(FIELDS);
                focus(field);
                const std::string text = text_for(field);
                log_ << " type " << editing::FORM_FIELDS[field].key << " '" << text << "'\n";
                session_.edit(editing::FORM_FIELDS[field].key, text);
                if (editing::FORM_FIELDS[field].numeric)
                    reference_.edit_number(field, text);
                else
                    reference_.edit_text(field, text);
                break;
            }
            case 5:
                log_ << " leave\n";
                focus(std::nullopt);
                break;
            case 6: {
                log_ << " import\n";
                focus(std::nullopt);
                const std::string title = "chart" + std::to_string(pick(2));
                session_.import({{"title", title}, {"title_ascii", title}, {"genre", "g"}});
                // The session is given keys but the reference indices, so 1, 2 and 3 must be the
                // places of title, title_ascii and genre in FORM_FIELDS.
                reference_.import({{1, title}, {2, title}, {3, "g"}});
                break;
            }
            case 7: {
                log_ << " new\n";
                focus(std::nullopt);
                const bool ok = session_.commit_changes();
                if (ok != reference_.commit_changes()) mismatch_ = "commit before New";
                // A form that cannot be committed cancels the operation on both sides, as it also
                // does for sort and save.
                if (!ok) break;
                const document::SongId id = document::next_free_song_id(model_.entries());
                model_.add_new_entry(id);
                json::Object entry = document::default_entry();
                entry.set("song_id", id.to_json());
                Entries after = reference_.history.doc();
                after.push_back(json::Value(std::move(entry)));
                reference_.history.push(std::move(after), "曲の追加 (song_id " + id.text() + ")", {id},
                                        {ReferenceHistory::Change::insert, model_.entries().size() - 1, 1, {}});
                choose(model_.entries().size() - 1);
                break;
            }
            case 8: {
                if (!session_.current()) break;
                const std::size_t entry = *session_.current();
                log_ << " delete " << entry << "\n";
                focus(std::nullopt);
                // Built before the deletion, because it reads the id from the entry that goes.
                const std::string label = "曲の削除 (song_id " + editing::song_id_text(model_.entries()[entry]) + ")";
                model_.delete_entry(entry);
                Entries after = reference_.history.doc();
                after.erase(after.begin() + static_cast<std::ptrdiff_t>(entry));
                // The expected mark for a deletion is the id -1, not the id of the deleted song.
                reference_.history.push(std::move(after), label, {document::SongId(-1)},
                                        {ReferenceHistory::Change::remove, entry, 1, {}});
                // The index now names another entry or none, so the reference lets go of it before
                // the next choice; otherwise select() could commit the old form into the wrong
                // song.
                reference_.unbind();
                // The song that moved into the gap is chosen, or the new last one: deleting entry
                // 3 of 4 chooses entry 2.
                if (!model_.entries().empty()) choose(std::min(entry, model_.entries().size() - 1));
                break;
            }
            case 9: {
                log_ << " sort\n";
                focus(std::nullopt);
                const bool ok = session_.commit_changes();
                if (ok != reference_.commit_changes()) mismatch_ = "commit before Sort";
                if (!ok) break;
                sort();
                break;
            }
            case 10:
            case 11: history_move(pick(2) == 0); break;
            case 12: {
                log_ << " save\n";
                focus(std::nullopt);
                const bool ok = session_.commit_changes();
                if (ok != reference_.commit_changes()) mismatch_ = "commit before Save";
                if (!ok) break;
                model_.mark_saved();
                session_.saved();
                reference_.saved();
                break;
            }
            default: {
                log_ << " reload\n";
                focus(std::nullopt);
                session_.unbind();
                // Both sides restart from the reference's copy of the last saved document, which
                // gives the effect of reading the file again.
                model_.load(json::Value(32), reference_.history.saved_doc());
                reference_.load(reference_.history.saved_doc());
                break;
            }
        }
    }

    // Works out the sorted order from the ids paired with their old places. Ids 3, 1, 2 give
    // before = {1, 2, 0}, and a current entry 0 moves to place 2. Equal ids keep their order.
    void sort() {
        Entries entries = reference_.history.doc();
        std::vector<std::pair<document::SongId, std::size_t>> keyed;
        for (std::size_t i = 0; i < entries.size(); ++i) keyed.emplace_back(document::song_id_of(entries[i]), i);
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        Entries sorted;
        std::vector<std::size_t> before;
        std::optional<std::size_t> current_after;
        for (std::size_t i = 0; i < keyed.size(); ++i) {
            sorted.push_back(entries[keyed[i].second]);
            before.push_back(keyed[i].second);
            if (reference_.current == keyed[i].second) current_after = i;
        }
        model_.sort_by_song_id();
        const bool in_order = std::is_sorted(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        });
        // Sorting a list already in order must leave no undo step, though the model has been asked
        // to sort.
        if (in_order) return;
        reference_.history.push(std::move(sorted), "song_idで並び替え", {}, {ReferenceHistory::Change::sort, 0, 0, before});
        // Only the index changes: the form still shows the same song, so it is not refilled.
        reference_.current = current_after;
    }

    // Ctrl+Z or Ctrl+Y, with the focus where it is. The form goes to the entry the step
    // changed (edited or added), else stays with its entry wherever that went.
    void history_move(bool back) {
        log_ << (back ? " undo\n" : " redo\n");
        if (back)
            session_.undo();
        else
            session_.redo();
        // With uncommitted text in the form, undo and redo alike only put the entry's own values
        // back, and the history does not move.
        if (reference_.uncommitted()) {
            reference_.bind(*reference_.current);
            return;
        }
        ReferenceHistory& history = reference_.history;
        if (back ? !history.can_undo() : !history.can_redo()) return;
        reference_.end_run();
        // Read before the move, because afterwards the same position names a different step.
        const ReferenceHistory::Change change = back ? history.undo_change() : history.redo_change();
        back ? history.undo() : history.redo();
        using Kind = ReferenceHistory::Change::Kind;
        const std::optional<std::size_t> current = reference_.current;
        std::optional<std::size_t> changed;
        std::optional<std::size_t> current_after = current;
        // True when the move puts entries in: redoing an insert or undoing a remove. Edit and sort
        // are excluded because the first comparison would be true for them on undo.
        const bool adds = (change.kind == Kind::insert) != back && change.kind != Kind::edit && change.kind != Kind::sort;
        switch (change.kind) {
            case Kind::edit: changed = change.index; break;
            case Kind::insert:
            case Kind::remove:
                if (adds) {
                    changed = change.index;
                    if (current && *current >= change.index) current_after = *current + change.count;
                } else if (current && *current >= change.index + change.count) {
                    current_after = *current - change.count;
                } else if (current && *current >= change.index) {
                    // The current song went: the song that took its place, as after Delete.
                    const std::size_t count = history.doc().size();
                    // Undoing New with the added song current at 4 leaves four songs, so entry 3
                    // is taken. An empty list leaves the form without an entry.
                    current_after = count > 0 ? std::optional(std::min(change.index, count - 1)) : std::nullopt;
                }
                break;
            case Kind::sort:
                if (current) {
                    if (back) {
                        // Undo reads the old place straight from before; redo searches for it.
                        // With before = {1, 2, 0}, undo takes place 2 to 0 and redo takes 0 back
                        // to 2.
                        current_after = change.before[*current];
                    } else {
                        const auto at = std::find(change.before.begin(), change.before.end(), *current);
                        current_after = static_cast<std::size_t>(at - change.before.begin());
                    }
                }
                break;
        }
        reference_.moved_history(changed, current_after);
    }

    // Describes each difference in one line of text, and is empty when both sides agree.
    std::string compare() {
        std::ostringstream out;
        if (!mismatch_.empty()) out << mismatch_ << "; ";
        mismatch_.clear();
        const ReferenceHistory& history = reference_.history;
        if (!same(model_.entries(), history.doc())) out << "entries differ; ";
        if (model_.marks() != history.marks()) out << "marks differ; ";
        if (model_.is_modified() != history.modified()) out << "is_modified " << model_.is_modified() << "; ";
        // Checks the flag against the contents themselves: an unmodified model must hold exactly
        // what was last saved.
        if (!model_.is_modified() && !same(model_.entries(), history.saved_doc())) out << "unmodified yet unsaved; ";
        if (model_.can_undo() != history.can_undo() || model_.can_redo() != history.can_redo()) out << "undo/redo; ";
        if (model_.undo_label() != history.undo_label()) out << "undo label '" << model_.undo_label() << "'; ";
        if (model_.redo_label() != history.redo_label()) out << "redo label '" << model_.redo_label() << "'; ";
        // Finds a run that was split or joined wrongly even where the entries came out equal.
        if (model_.step_count() != history.step_count()) out << "steps " << model_.step_count() << "; ";
        if (session_.current() != reference_.current) out << "current entry differs; ";
        for (std::size_t i = 0; i < FIELDS; ++i) {
            if (session_.text(editing::FORM_FIELDS[i].key) != reference_.texts[i])
                out << "field " << editing::FORM_FIELDS[i].key << " '" << session_.text(editing::FORM_FIELDS[i].key)
                    << "'; ";
        }
        return out.str();
    }

    Choices& choices_;
    // Declared before session_, which is constructed with it, so the model exists first and is
    // destroyed last.
    editing::EditModel model_;
    editing::FormSession session_;
    Reference reference_;
    std::optional<std::size_t> focused_;
    std::ostringstream log_;
    std::string mismatch_;
};

}  // namespace

// Each call starts from a new model, form and reference, and shares nothing with other calls but
// the caller's choices.
SessionCheckResult check_edit_session(Choices& choices, std::size_t operations) {
    Check check(choices);
    return check.run(operations);
}
