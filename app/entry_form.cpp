// The entry form: field creation, selection handling and the automatic commit.
#include <algorithm>
#include <iostream>
#include <utility>

#include "app/app.h"
#include "document/song_id.h"
#include "editing/form_rules.h"
#include "editing/text_form.h"
#include "support/activity_log.h"
#include "support/error_text.h"

namespace {
// A field whose typed text cannot be committed: red text on a pale red ground.
constexpr const char* INVALID_FIELD_STYLE = "Invalid.TEntry";
// A field showing a value from the file that a commit would refuse: brown text on a pale
// yellow ground. It warns and blocks nothing.
constexpr const char* FILE_VALUE_FIELD_STYLE = "FileValue.TEntry";
constexpr const char* INPUT_ERROR = "入力エラー：";
constexpr const char* FILE_VALUE_NOTE = "ファイルの値に注意：";
constexpr const char* KEPT_AS_READ = "（編集しなければ、この曲はファイルのまま保存されます）";
constexpr const char* STAYS_ON_THE_SONG = "直すまで他の曲に移れません";
constexpr const char* TYPED_TEXT_DROPPED = "入力を取り消しました";
constexpr const char* READY = "準備完了";
// Space between the two columns of levels.
constexpr int SECOND_COLUMN_GAP = 16;
}  // namespace

std::string App::_add_labeled_entry(const std::string& parent, std::string_view label, int row, int width,
                                    int column, int span) {
    const std::string key(label);
    const std::string label_widget = parent + ".label_" + key;
    tk_.call({"ttk::label", label_widget, "-text", key});
    tk_.call({"grid", label_widget, "-row", row, "-column", column, "-sticky", "e", "-padx",
              tk::Obj::list({column == 0 ? 0 : SECOND_COLUMN_GAP, 6}), "-pady", 2});

    auto& value = form_vars_.emplace_back(key, std::make_unique<tk::TextValue>(tk_)).second;
    const std::string entry = parent + ".entry_" + key;
    form_entries_.emplace_back(key, entry);
    tk_.call({"ttk::entry", entry, "-width", width, "-textvariable", value->name()});
    tk_.call({"grid", entry, "-row", row, "-column", column + 1, "-columnspan", span, "-sticky", "w", "-pady", 2});

    if (editing::is_numeric_field(key)) {
        tk_.bind(entry, "<FocusOut>", [this](const auto&) { auto_save_current(); });
        // A marked field loses its mark as soon as its text becomes valid.
        value->on_change([this] {
            if (_autosave_enabled && _form_problem) _check_form();
        });
    } else {
        value->on_change([this, key] { _on_var_changed(key); });
        // A run of typing into the field is one step of the history until it loses the focus.
        tk_.bind(entry, "<FocusOut>", [this](const auto&) { model_.end_run(); });
    }
    return entry;
}

std::string FormProblem::explanation(std::string_view then) const {
    std::string note = value_from_file ? key + " はファイルにあった値です" : std::string();
    if (!note.empty() && !then.empty()) note += "。";
    note += then;
    return note.empty() ? message : message + "（" + note + "）";
}

// While the form holds typed text that cannot be committed, the selection stays on the
// current song and the form keeps what was typed. Selecting the current song's row fills
// the form from the stored entry again, which is how typed text is thrown away.
void App::on_select() {
    std::cout << "on_select 呼ばれた" << std::endl;
    const std::optional<std::size_t> selected = selected_entry_index();
    if (!selected) return;
    const std::size_t index = *selected;
    if (_current_index && *_current_index != index) {
        model_.end_run();
        auto_save_current(*_current_index);
        if (_form_blocks_leaving()) {
            _reselect_current_row();
            return;
        }
    }
    _current_index = index;
    fill_form(model_.entries()[index].as_object());
}

void App::fill_form(const json::Object& entry) {
    // Typed text that could not be committed is thrown away here, not corrected: its
    // problem goes without "入力エラーは解消されました".
    const bool drops_typed_text = _form_problem && _form_problem->blocks;
    if (drops_typed_text) _clear_form_problem();
    _autosave_enabled = false;
    _filled_texts.clear();
    for (const editing::FormField& field : editing::FORM_FIELDS) {
        _filled_texts.push_back(editing::field_text_for(entry, field.key));
        form_var(field.key).set(_filled_texts.back());
    }
    _autosave_enabled = true;
    // A stored value that the form cannot commit is marked at once.
    _check_form();
    if (_current_index) _mark_shared_song_id(*_current_index, false);
    if (drops_typed_text && !_form_problem && status_var.get().starts_with(INPUT_ERROR)) status(TYPED_TEXT_DROPPED);
}

void App::_check_form() {
    try {
        collect_form();
        _show_form_problem(std::nullopt);
    } catch (const editing::FormError& e) {
        _show_form_problem(_form_problem_of(e));
    }
}

FormProblem App::_form_problem_of(const editing::FormError& error) {
    bool value_from_file = false;
    for (std::size_t i = 0; i < _filled_texts.size(); ++i) {
        const std::string_view key = editing::FORM_FIELDS[i].key;
        if (key == error.key) value_from_file = form_var(key).get() == _filled_texts[i];
    }
    return FormProblem{error.key, error.what(), _form_was_typed_into(), value_from_file};
}

bool App::_form_was_typed_into() {
    // Before any entry filled the form, whatever it shows was not read from the file.
    if (_filled_texts.empty()) return true;
    for (std::size_t i = 0; i < _filled_texts.size(); ++i) {
        if (form_var(editing::FORM_FIELDS[i].key).get() != _filled_texts[i]) return true;
    }
    return false;
}

void App::_define_field_marks() {
    tk_.call({"ttk::style", "configure", INVALID_FIELD_STYLE, "-fieldbackground", "#ffe0e0", "-foreground",
              "#b00000"});
    tk_.call({"ttk::style", "configure", FILE_VALUE_FIELD_STYLE, "-fieldbackground", "#fff6d0", "-foreground",
              "#805000"});
}

void App::_clear_form_problem() {
    if (!_form_problem) return;
    const std::string key = std::exchange(_form_problem, std::nullopt)->key;
    tk_.call({form_entry(key), "configure", "-style", ""});
    if (key == "song_id" && _current_index && *_current_index < model_.entries().size())
        _mark_shared_song_id(*_current_index, false);
}

void App::_show_form_problem(std::optional<FormProblem> problem) {
    if (problem == _form_problem) return;
    const std::string shown_before = status_var.get();
    _clear_form_problem();
    _form_problem = std::move(problem);
    if (!_form_problem) {
        if (shown_before.starts_with(INPUT_ERROR)) status("入力エラーは解消されました");
        if (shown_before.starts_with(FILE_VALUE_NOTE)) status(READY);
        return;
    }
    const bool blocks = _form_problem->blocks;
    tk_.call({form_entry(_form_problem->key), "configure", "-style",
              blocks ? INVALID_FIELD_STYLE : FILE_VALUE_FIELD_STYLE});
    if (blocks)
        status(INPUT_ERROR + _form_problem->explanation());
    else
        status(FILE_VALUE_NOTE + _form_problem->message + KEPT_AS_READ);
}

void App::_mark_shared_song_id(std::size_t index, bool say_so) {
    // A song id that cannot be committed keeps the mark of its problem.
    if (_form_problem && _form_problem->key == "song_id") return;
    bool shared = false;
    const std::vector<json::Value>& entries = model_.entries();
    try {
        const document::SongId& id = list_cache_.song_id(entries, index);
        for (std::size_t other = 0; other < entries.size() && !shared; ++other) {
            shared = other != index && entries[other].is_object() && list_cache_.song_id(entries, other) == id;
        }
        if (shared && say_so) status("song_id " + id.text() + " は他の曲と重複しています");
    } catch (const document::SongIdError&) {
        // An id that does not convert is shown by the list's failure, not here.
    }
    tk_.call({e_song_id, "configure", "-style", shared ? FILE_VALUE_FIELD_STYLE : ""});
}

bool App::_form_blocks_leaving() {
    if (!_current_index) return false;
    _check_form();
    if (!_form_problem || !_form_problem->blocks) return false;
    status(INPUT_ERROR + _form_problem->explanation(STAYS_ON_THE_SONG));
    return true;
}

bool App::_form_differs_from_current_entry() {
    const std::vector<json::Value>& entries = model_.entries();
    if (!_current_index || *_current_index >= entries.size() || !entries[*_current_index].is_object()) return false;
    const json::Object& entry = entries[*_current_index].as_object();
    return std::any_of(std::begin(editing::FORM_FIELDS), std::end(editing::FORM_FIELDS),
                       [&](const editing::FormField& field) {
                           return form_var(field.key).get() != editing::field_text_for(entry, field.key);
                       });
}

void App::_reselect_current_row() {
    const auto found = std::find(filtered_indices.begin(), filtered_indices.end(), *_current_index);
    if (found == filtered_indices.end()) {
        _set_selected_row(std::nullopt);
        return;
    }
    const auto row = static_cast<std::size_t>(found - filtered_indices.begin());
    _set_selected_row(row);
    _show_row(row);
}

json::Object App::collect_form() {
    return editing::collect_form([this](std::string_view key) { return form_var(key).get(); });
}

// The first change after a row was selected marks the row and rebuilds the list before
// the change is committed, so that the row shows the song as it was, marked.
void App::_on_var_changed(std::string_view key) {
    if (!_autosave_enabled) return;
    try {
        if (const std::optional<std::size_t> selected = selected_entry_index()) {
            _mark_ahead = document::song_id_of(model_.entries()[*selected]);
            refresh_list(true);
            _mark_ahead.reset();
        }
        auto_save_current(std::nullopt, import_commits_.value_or(editing::CommitKind{"typing " + std::string(key), {}}));
    } catch (const std::exception& e) {
        _mark_ahead.reset();
        support::log("[WARN] autosave callback error: " + support::error_text(e));
    }
}

void App::auto_save_current(std::optional<std::size_t> idx, const editing::CommitKind& kind) {
    std::optional<std::size_t> target = idx ? idx : selected_entry_index();
    if (!target) target = _current_index;
    if (model_.entries().empty() || !target) {
        // The form is bound to no entry: what it holds can block nothing.
        _clear_form_problem();
        return;
    }
    try {
        const json::Value& stored = model_.entries()[*target];
        if (!stored.is_object()) throw std::runtime_error("data[" + std::to_string(*target) + "] is not an object");
        json::Object merged = editing::merge_preserve_unknown(stored.as_object(), collect_form());
        const std::string song_id = editing::text_form(*merged.find("song_id"));
        const std::optional<editing::CommitOutcome> outcome = model_.commit(*target, merged, kind);
        if (outcome) {
            _follow_change(outcome->change);
            _history_changed();
        }
        support::log("[AUTO] idx=" + std::to_string(*target) + " song_id=" + support::value_excerpt(song_id) +
                     " 自動一時保存");
        _show_form_problem(std::nullopt);
        if (!outcome) return;
        if (!outcome->fixed_keys_replaced.empty()) _report_fixed_values(*target, outcome->fixed_keys_replaced);
        const auto& keys = outcome->keys_changed;
        if (std::find(keys.begin(), keys.end(), "song_id") != keys.end()) _mark_shared_song_id(*target, true);
    } catch (const editing::FormError& e) {
        support::log(std::string("[WARN] 自動一時保存失敗: ") + e.what());
        _show_form_problem(_form_problem_of(e));
    } catch (const std::exception& e) {
        support::log("[WARN] 自動一時保存失敗: " + support::error_text(e));
    }
}
