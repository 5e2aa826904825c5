/*
 * Keeps the form's texts apart from the model's entries and decides when the one is written into
 * the other. bind fills texts_, filled_ and base_ from one entry; typing changes texts_ alone, and
 * comparing it with filled_ tells what the user changed. A commit merges the collected texts into
 * base_, not into the entry as it now stands, and hands the result to the model; texts that cannot
 * be collected become problem_, which can hold the form on its song. changing_model_ is set around
 * the session's own model calls so that follow ignores the events they cause.
 */
#include "editing/form_session.h"

#include <algorithm>
#include <stdexcept>

#include "document/song_id.h"
#include "editing/text_form.h"
#include "support/activity_log.h"
#include "support/error_text.h"

namespace editing {
namespace {

constexpr const char* INPUT_ERROR = "入力エラー：";
constexpr const char* FILE_VALUE_NOTE = "ファイルの値に注意：";
constexpr const char* KEPT_AS_READ = "（編集しなければ、この曲はファイルのまま保存されます）";
constexpr const char* STAYS_ON_THE_SONG = "直すまで他の曲に移れません";
constexpr const char* CHANGE_DROPPED = "入力を取り消しました";
constexpr const char* PROBLEM_SOLVED = "入力エラーは解消されました";
constexpr const char* READY = "準備完了";
constexpr const char* CHART_IMPORT = "BMSの取り込み";
// Keys named in a status line; more are counted.
constexpr std::size_t NAMED_FIXED_KEYS = 5;

std::string fixed_values_text(const json::Value& entry, const std::vector<std::string>& keys) {
    std::string names;
    for (std::size_t i = 0; i < keys.size() && i < NAMED_FIXED_KEYS; ++i) {
        if (i > 0) names += ", ";
        names += keys[i];
    }
    // Seven keys give five names and then " ほか2項目".
    if (keys.size() > NAMED_FIXED_KEYS) names += " ほか" + std::to_string(keys.size() - NAMED_FIXED_KEYS) + "項目";
    return "song_id " + song_id_text(entry) + ": " + names + " をフォームにない項目の既定値に置き換えました";
}

// The value a numeric field's text stands for; none when it is no whole number.
std::optional<json::Value> number_of(std::string_view key, const std::string& text) {
    try {
        return int_or(key, text, 0);
    } catch (const FormError&) {
        return std::nullopt;
    }
}

}  // namespace

FormSession::FormSession(EditModel& model) : model_(model) {
    model_.listen([this](const ModelEvent& event) { follow(event); });
}

std::size_t FormSession::field_index(std::string_view key) const {
    for (std::size_t i = 0; i < FIELD_COUNT; ++i) {
        if (FORM_FIELDS[i].key == key) return i;
    }
    throw std::out_of_range("no form field " + std::string(key));
}

const std::string& FormSession::text(std::string_view key) const { return texts_[field_index(key)]; }

// Needs a bound entry, since current_ is dereferenced unchecked. has_uncommitted_change relies on
// the throw for an entry that is no object.
const json::Object& FormSession::stored() const {
    const json::Value& entry = model_.entries().at(*current_);
    if (!entry.is_object()) throw std::runtime_error("data[" + std::to_string(*current_) + "] is not an object");
    return entry.as_object();
}

// ---- comparisons ----

bool FormSession::field_differs(std::size_t i, const std::string& reference) const {
    if (texts_[i] == reference) return false;
    if (!FORM_FIELDS[i].numeric) return true;
    // Compared as numbers, " 12 " and "12" are the same. A text that is no whole number has no
    // value to compare, so any other spelling of it counts as a change.
    const std::optional<json::Value> shown = number_of(FORM_FIELDS[i].key, texts_[i]);
    const std::optional<json::Value> before = number_of(FORM_FIELDS[i].key, reference);
    return !shown || !before || !json::identical(*shown, *before);
}

// A step is named after the fields the user changed, and the field typed into, not after
// every member the commit writes: a title typed into a song whose level was stored as
// text is "title の入力".
std::string FormSession::edit_label(std::optional<std::size_t> typed_into) const {
    std::string keys;
    for (std::size_t i = 0; i < FIELD_COUNT; ++i) {
        // Without typed_into the first test holds for every field, so only the fields that differ
        // are named. A field typed back to its filled text is still named when it is the one typed
        // into.
        if (i != typed_into && !field_differs(i, filled_[i])) continue;
        if (!keys.empty()) keys += ", ";
        keys += FORM_FIELDS[i].key;
    }
    return keys.empty() ? std::string() : keys + " の入力";
}

bool FormSession::edited_since_fill() const {
    for (std::size_t i = 0; i < FIELD_COUNT; ++i) {
        if (field_differs(i, filled_[i])) return true;
    }
    return false;
}

json::Object FormSession::collect() const {
    return collect_form([this](std::string_view key) { return text(key); });
}

json::Object FormSession::commit_target() const {
    // With every field back at its filled value the target is base_ itself, so the commit also
    // takes back what an earlier one wrote elsewhere. For a level stored as the text "5", typing a
    // title writes the number 5, and erasing the title brings the text back.
    if (!edited_since_fill()) return base_;
    return merge_preserve_unknown(base_, collect());
}

bool FormSession::has_uncommitted_change() const {
    if (!current_) return false;
    try {
        // Compared with the entry as the model holds it now, not with filled_: a title already
        // committed differs from the fill but leaves nothing to write, while one just taken back
        // still needs base_ written.
        return !member_changes(stored(), commit_target()).empty();
    } catch (const FormError&) {
        // Reached only after an edit, because commit_target collects nothing while the form is as
        // it was filled.
        return true;
    } catch (const std::exception&) {
        return false;  // an entry that is no object takes no commit
    }
}

// ---- commits ----

bool FormSession::commit(const CommitKind& kind, std::optional<std::size_t> typed_into) {
    if (!current_) return true;
    const std::size_t index = *current_;
    try {
        // Collecting comes before the model is touched, so a text that does not fit leaves the
        // entry as it was.
        const json::Object target = commit_target();
        CommitKind named = kind;
        if (named.label.empty()) named.label = edit_label(typed_into);
        changing_model_ = true;
        const std::optional<CommitOutcome> outcome = model_.commit(index, target, named);
        changing_model_ = false;
        const json::Value* song_id = target.find("song_id");
        support::log("[AUTO] idx=" + std::to_string(index) +
                     " song_id=" + support::value_excerpt(song_id ? text_form(*song_id) : std::string()) + " 自動一時保存");
        // Cleared before the notices below, so that they come after the one saying that the
        // problem is solved.
        set_problem(std::nullopt);
        if (outcome) {
            if (!outcome->fixed_keys_replaced.empty())
                say(fixed_values_text(model_.entries()[index], outcome->fixed_keys_replaced));
            const auto& keys = outcome->keys_changed;
            // Only a commit that changed the id warns of a duplicate; typing a title into a song
            // with a shared id does not repeat the warning.
            if (std::find(keys.begin(), keys.end(), "song_id") != keys.end()) update_song_id_shared(true);
        }
        return true;
    } catch (const FormError& e) {
        changing_model_ = false;
        support::log(std::string("[WARN] 自動一時保存失敗: ") + e.what());
        // collect_form names only keys of FORM_FIELDS in its errors, so this lookup finds them.
        const std::size_t i = field_index(e.key);
        // The third value is about the whole form, the fourth about the failing field. A title
        // typed into a song whose stored level is 120 makes both true: the change is held back,
        // and the explanation says that the level came from the file.
        set_problem(FormProblem{e.key, e.what(), edited_since_fill(), texts_[i] == filled_[i]});
        return false;
    } catch (const std::exception& e) {
        // An exception from the model skips the reset above; a flag left set would make follow
        // ignore later changes by others.
        changing_model_ = false;
        support::log("[WARN] 自動一時保存失敗: " + support::error_text(e));
        return false;
    }
}

void FormSession::end_run() {
    if (!run_.empty()) model_.end_run();
    run_.clear();
}

void FormSession::edit(std::string_view key, std::string text) {
    const std::size_t i = field_index(key);
    texts_[i] = std::move(text);
    if (!current_) return;
    if (FORM_FIELDS[i].numeric) {
        // A marked field loses its mark as soon as its text can be committed; the commit
        // itself waits until the field is left.
        if (problem_) {
            try {
                // Collected only to see what is still wrong. Correcting one field can bring up the
                // next invalid one, and the mark then moves there.
                collect();
                set_problem(std::nullopt);
            } catch (const FormError& e) {
                const std::size_t at = field_index(e.key);
                set_problem(FormProblem{e.key, e.what(), edited_since_fill(), texts_[at] == filled_[at]});
            }
        }
        return;
    }
    const std::string field_run_prefix = "typing " + std::string(key) + " ";
    // The space that ends the prefix keeps "typing title " from matching a run of title_ascii. A
    // run that the model has closed in the meantime is not continued either.
    if (!run_.starts_with(field_run_prefix) || !model_.run_is_open(run_)) {
        end_run();
        run_ = field_run_prefix + std::to_string(++runs_);
    }
    commit({run_, {}}, i);
}

void FormSession::leave(std::string_view key) {
    end_run();
    const std::size_t i = field_index(key);
    // Text fields were already committed by edit, so only a numeric field has its commit here.
    if (FORM_FIELDS[i].numeric && has_uncommitted_change()) commit({}, i);
}

void FormSession::import(const std::vector<std::pair<std::string, std::string>>& values) {
    end_run();
    run_ = "chart import " + std::to_string(++runs_);
    for (const auto& [key, value] : values) {
        texts_[field_index(key)] = value;
        // Each value is a commit of its own; the shared run_ is what ties them into one step.
        if (current_) commit({run_, CHART_IMPORT});
    }
    end_run();
    form_changed();
}

// ---- moving ----

bool FormSession::select(std::size_t index) {
    if (current_ && *current_ != index && has_uncommitted_change()) {
        end_run();
        if (!commit({}) && problem_ && problem_->blocks) {
            say(INPUT_ERROR + problem_->explanation(STAYS_ON_THE_SONG), NoticeTopic::input_error);
            return false;
        }
    }
    // The current song's row chosen again: a change that can be committed is kept, one
    // that cannot is thrown away by the fill.
    if (current_ && *current_ == index && !(problem_ && problem_->blocks) && has_uncommitted_change()) commit({});
    // Bound anew even when the row is the current one. Invalid text in a numeric field is recorded
    // as a problem by the failed commit above, and bind then reports it as dropped.
    end_run();
    bind(index);
    return true;
}

bool FormSession::commit_changes() {
    end_run();
    // With no bound entry has_uncommitted_change is false, so the command may go on.
    if (!has_uncommitted_change() || commit({})) return true;
    if (!problem_ || !problem_->blocks) return true;
    say(INPUT_ERROR + problem_->explanation(STAYS_ON_THE_SONG), NoticeTopic::input_error);
    return false;
}

void FormSession::bind(std::size_t index) {
    current_ = index;
    // Noted before the reset. problem_ is cleared directly, not through set_problem, which would
    // report the error as solved although its text was thrown away.
    const bool drops_change = problem_ && problem_->blocks;
    problem_.reset();  // what was wrong with the text the fill replaces goes with it
    const json::Value& entry = model_.entries().at(index);
    // An entry that is no object fills the form with the default texts.
    base_ = entry.is_object() ? entry.as_object() : json::Object();
    for (std::size_t i = 0; i < FIELD_COUNT; ++i) filled_[i] = field_text_for(base_, FORM_FIELDS[i].key);
    texts_ = filled_;
    check_filled_values();
    // Left out when the new values have a problem of their own, which check_filled_values has just
    // announced.
    if (drops_change && !problem_) say(CHANGE_DROPPED, NoticeTopic::general, NoticeTopic::input_error);
    update_song_id_shared(false);
    form_changed();
}

void FormSession::unbind() {
    end_run();
    current_.reset();
    problem_.reset();
    song_id_shared_ = false;
    form_changed();
}

void FormSession::saved() {
    end_run();
    if (!current_) return;
    const json::Value& entry = model_.entries().at(*current_);
    // texts_ is left alone, so text that is not committed stays in the form. Taking a change back
    // now leads to the saved values, not to those of the last bind.
    base_ = entry.is_object() ? entry.as_object() : json::Object();
    for (std::size_t i = 0; i < FIELD_COUNT; ++i) filled_[i] = field_text_for(base_, FORM_FIELDS[i].key);
}

// ---- problems and marks ----

void FormSession::check_filled_values() {
    try {
        collect();
        set_problem(std::nullopt);
    } catch (const FormError& e) {
        // Right after a fill texts_ equals filled_, so the failing value is the file's and no
        // change of the user's can be lost.
        set_problem(FormProblem{e.key, e.what(), false, true});
    }
}

void FormSession::set_problem(std::optional<FormProblem> problem) {
    // An unchanged problem stops here, so typing on in an invalid field does not repeat its
    // notice.
    if (problem == problem_) return;
    const std::optional<FormProblem> before = std::exchange(problem_, std::move(problem));
    if (problem_ && problem_->key == "song_id") song_id_shared_ = false;
    form_changed();
    if (!problem_) {
        if (before && before->blocks) say(PROBLEM_SOLVED, NoticeTopic::general, NoticeTopic::input_error);
        if (before && !before->blocks) say(READY, NoticeTopic::general, NoticeTopic::file_value);
        // The duplicate mark was held back while the id had a problem, so it is worked out again.
        if (before && before->key == "song_id") update_song_id_shared(false);
        return;
    }
    if (problem_->blocks)
        say(INPUT_ERROR + problem_->explanation(), NoticeTopic::input_error);
    else
        say(FILE_VALUE_NOTE + problem_->message + KEPT_AS_READ, NoticeTopic::file_value);
}

// A song id that cannot be committed keeps the mark of its problem.
void FormSession::update_song_id_shared(bool say_so) {
    const bool shared = current_ && !(problem_ && problem_->key == "song_id") && shares_song_id_ &&
                        shares_song_id_(*current_);
    if (shared != song_id_shared_) {
        song_id_shared_ = shared;
        form_changed();
    }
    // Not tied to the mark changing, so going from one shared id to another still gives a warning.
    if (shared && say_so)
        say("song_id " + song_id_text(model_.entries()[*current_]) + " は他の曲と重複しています");
}

// ---- the history ----

HistoryOutcome FormSession::undo() { return move_history(false); }
HistoryOutcome FormSession::redo() { return move_history(true); }

HistoryOutcome FormSession::move_history(bool forward) {
    if (current_ && has_uncommitted_change()) {
        // stored() does not throw here: has_uncommitted_change is false for an entry that is no
        // object.
        const json::Object entry = stored();
        std::string key;
        for (std::size_t i = 0; i < FIELD_COUNT && key.empty(); ++i) {
            if (field_differs(i, field_text_for(entry, FORM_FIELDS[i].key))) key = FORM_FIELDS[i].key;
        }
        // The key had to be found first, because bind overwrites the texts. The history stays
        // where it is; the next undo or redo moves it.
        bind(*current_);
        say("元に戻しました: " + key + " の入力（確定前）");
        return {current_, false};
    }
    if (forward ? !model_.can_redo() : !model_.can_undo()) return {current_, false};
    end_run();
    const std::optional<std::size_t> was_current = current_;
    changing_model_ = true;
    const HistoryMove move = forward ? model_.redo() : model_.undo();
    changing_model_ = false;

    using Kind = DocumentChange::Kind;
    // current_ still holds the index from before the step, since follow ignored the event.
    const std::optional<std::size_t> still_current = was_current ? move.change.new_index_of(*was_current) : std::nullopt;
    std::optional<std::size_t> changed;
    if (move.change.kind == Kind::entry_edited || move.change.kind == Kind::entry_inserted) changed = move.change.index;
    const auto listed = [&](std::size_t index) { return !is_listed_ || is_listed_(index); };
    std::optional<std::size_t> shown = still_current;
    // A changed song that the search hides is shown only when there is no former song to stay on.
    if (changed && (listed(*changed) || !still_current)) shown = changed;
    // The current song was the one removed: the song that took its place, as after Delete.
    const std::size_t count = model_.entries().size();
    if (!shown && was_current && move.change.kind == Kind::entry_removed && count > 0) {
        // When the last of 8 songs is removed, the index is 7 and 7 songs are left, so the minimum
        // picks 6, the new last song.
        const std::size_t in_its_place = std::min(move.change.index, count - 1);
        if (listed(in_its_place)) shown = in_its_place;
    }

    std::string text = std::string(forward ? "やり直しました: " : "元に戻しました: ") + move.label;
    if (changed && !listed(*changed))
        text += "（song_id " + song_id_text(model_.entries()[*changed]) + " の曲は検索で隠れています）";
    if (shown) {
        bind(*shown);
    } else {
        unbind();
    }
    // Said after bind, whose own notices would otherwise follow this one.
    say(text);
    return {shown, true};
}

// A change that another part made (New, Delete, Sort, a document loaded, a journal
// replayed): the form stays bound to its entry wherever it went, and shows it anew when
// the change was to that entry.
void FormSession::follow(const ModelEvent& event) {
    if (changing_model_ || !current_ || !event.change) return;
    const std::optional<std::size_t> moved_to = event.change->new_index_of(*current_);
    if (!moved_to) {
        unbind();
        return;
    }
    // When the entry only changed place, texts_ and base_ still belong to it, so uncommitted text
    // survives the move.
    current_ = moved_to;
    if (event.change->kind == DocumentChange::Kind::entry_edited) bind(*current_);
}

void FormSession::say(std::string text, NoticeTopic topic, std::optional<NoticeTopic> only_over) const {
    if (notice_) notice_(Notice{std::move(text), topic, only_over});
}

void FormSession::form_changed() const {
    if (form_changed_) form_changed_();
}

}  // namespace editing
