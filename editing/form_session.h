#pragma once
// The form session: the policy between the entry form, the list and the edit model. It
// holds what the form's 20 fields show, which entry they are bound to and what the user
// changed there, and decides what a commit writes, when it is made, when a run of typing
// ends, and which song the form shows after a change of the history.
//
// Looking is never editing: only what the user changes in the form (typing, pasting, a
// chart imported into it) is committed. A song the user merely looked at keeps its stored
// values exactly, the keys the form does not show included; moving from song to song, a
// save or any other command adds no step and drops no redo. A song the user does change
// gets the whole form committed (the fixed values of the keys the form does not show, the
// types the form writes) in the same step as the change; a change taken back (typed and
// erased again) takes all of that back with it.
//
// Text fields commit on every change, each field's changes a run of typing that is one
// step until the field is left; numeric fields commit when they are left, or when the
// form moves on. Whether a field was changed is decided on values: "１２" typed over 12 is
// no change.
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editing/edit_model.h"
#include "editing/form_problem.h"
#include "editing/form_rules.h"
#include "json/value.h"

namespace editing {

// What the status line shows, by topic, so that a later message can replace only its own.
enum class NoticeTopic { general, input_error, file_value };

struct Notice {
    std::string text;
    NoticeTopic topic = NoticeTopic::general;
    // Shown only while the status line shows a notice of this topic: a problem that goes
    // away says so only where it was said.
    std::optional<NoticeTopic> only_over;
    bool operator==(const Notice&) const = default;
};

// Where the form went after an undo or a redo.
struct HistoryOutcome {
    // The entry the form shows now; none when it is bound to none.
    std::optional<std::size_t> shown;
    // Whether a step of the history moved (not only the form's uncommitted text).
    bool moved = false;
};

class FormSession {
public:
    static constexpr std::size_t FIELD_COUNT = std::size(FORM_FIELDS);

    // The session follows every change of `model`'s entries that it did not make itself.
    explicit FormSession(EditModel& model);
    FormSession(const FormSession&) = delete;
    FormSession& operator=(const FormSession&) = delete;

    // ---- what the window tells the session ----
    // Whether entry `index` shares its song id with another entry; the list knows it
    // cheaply. None: never.
    void set_shared_song_id_check(std::function<bool(std::size_t index)> check) { shares_song_id_ = std::move(check); }
    // Whether entry `index` has a row in the list (the search does not hide it).
    void set_listed_check(std::function<bool(std::size_t index)> check) { is_listed_ = std::move(check); }
    // Hears every notice for the status line.
    void on_notice(std::function<void(const Notice&)> listener) { notice_ = std::move(listener); }
    // Hears that the texts or the marks of the form changed (a fill, a problem).
    void on_form_changed(std::function<void()> listener) { form_changed_ = std::move(listener); }

    // ---- what the form shows ----
    const std::string& text(std::string_view key) const;
    std::optional<std::size_t> current() const { return current_; }
    const std::optional<FormProblem>& problem() const { return problem_; }
    // Whether the song id field shows an id that another song has too.
    bool song_id_shared() const { return song_id_shared_; }
    // Whether a commit now would change the current entry: a numeric field changed and not
    // left yet, or changed text that cannot be committed.
    bool has_uncommitted_change() const;

    // ---- what the user does in the form ----
    // The user changed the text of field `key`.
    void edit(std::string_view key, std::string text);
    // The field `key` lost the keyboard focus.
    void leave(std::string_view key);
    // A chart's values for some of the fields (title, title_ascii, genre, artist), put in
    // as the user's changes, all of them one step named "BMSの取り込み".
    void import(const std::vector<std::pair<std::string, std::string>>& values);

    // ---- moving and commands ----
    // The selection moved to entry `index`. What the user changed goes into the current
    // entry first. False when it cannot be committed: the form stays on its song, and a
    // notice says why. Selecting the current entry again fills the form anew from it,
    // which throws away changed text that cannot be committed.
    bool select(std::size_t index);
    // Before a command that acts on the whole document (Save, New, Delete, Sort, Open,
    // exit): commits what the user changed. False when that cannot be committed: the
    // command should not go on.
    bool commit_changes();
    // Ctrl+Z and Ctrl+Y: an uncommitted change of the form is taken back first (the field
    // shows the stored value again), and nothing else happens; otherwise the model undoes
    // or redoes a step, and the form shows the song the step changed, or the song that was
    // current when that one is gone or not listed, or when the current song itself was
    // removed, the song that took its place, as after Delete.
    HistoryOutcome undo();
    HistoryOutcome redo();
    // The document as it is has been saved: the form's content is the new starting point.
    void saved();
    // A new document was loaded: the form is bound to no entry and keeps its texts.
    void unbind();

private:
    std::size_t field_index(std::string_view key) const;
    // Fills the form from entry `index` and binds it there; checks the stored values.
    void bind(std::size_t index);
    // Commits the form into the current entry as a step of `kind` (a run or not), named
    // after the fields changed and `typed_into`. False when the form cannot be collected;
    // the problem then says why.
    bool commit(const CommitKind& kind, std::optional<std::size_t> typed_into = std::nullopt);
    // What a commit would write into the current entry: the form merged into the entry as
    // it was filled, or that entry itself when no field differs from what it was filled with.
    json::Object commit_target() const;
    bool edited_since_fill() const;
    std::string edit_label(std::optional<std::size_t> typed_into) const;
    // Whether field `i` shows a value other than `reference` (texts for text fields,
    // values for numbers).
    bool field_differs(std::size_t i, const std::string& reference) const;
    json::Object collect() const;
    void set_problem(std::optional<FormProblem> problem);
    // The problem of the stored values shown after a fill, if any.
    void check_filled_values();
    void update_song_id_shared(bool say_so);
    HistoryOutcome move_history(bool forward);
    // Ends the open run of typing, if any.
    void end_run();
    void say(std::string text, NoticeTopic topic = NoticeTopic::general,
             std::optional<NoticeTopic> only_over = std::nullopt) const;
    void form_changed() const;
    void follow(const ModelEvent& event);
    const json::Object& stored() const;

    EditModel& model_;
    std::array<std::string, FIELD_COUNT> texts_;
    // What the last fill put into the fields, and the entry it came from.
    std::array<std::string, FIELD_COUNT> filled_;
    json::Object base_;
    std::optional<std::size_t> current_;
    std::optional<FormProblem> problem_;
    bool song_id_shared_ = false;
    // The run of typing that the form's changes belong to; runs are numbered, so that
    // typing into a field again after leaving it starts a new one.
    std::string run_;
    std::uint64_t runs_ = 0;
    // Whether a change of the model comes from the session itself.
    bool changing_model_ = false;
    std::function<bool(std::size_t)> shares_song_id_;
    std::function<bool(std::size_t)> is_listed_;
    std::function<void(const Notice&)> notice_;
    std::function<void()> form_changed_;
};

}  // namespace editing
