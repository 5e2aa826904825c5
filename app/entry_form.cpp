// The entry form: field creation, selection handling and the automatic commit.
#include <algorithm>
#include <iostream>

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
        value->on_change([this] { _on_var_changed(); });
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
        auto_save_current(*_current_index);
        if (_form_blocks_leaving()) {
            _reselect_current_row();
            return;
        }
    }
    _current_index = index;
    fill_form(entries[index].as_object());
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

void App::_clear_form_problem() {
    if (_form_problem) tk_.call({form_entry(_form_problem->key), "configure", "-style", ""});
    _form_problem.reset();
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
    tk_.call({"ttk::style", "configure", INVALID_FIELD_STYLE, "-fieldbackground", "#ffe0e0", "-foreground",
              "#b00000"});
    tk_.call({"ttk::style", "configure", FILE_VALUE_FIELD_STYLE, "-fieldbackground", "#fff6d0", "-foreground",
              "#805000"});
    const bool blocks = _form_problem->blocks;
    tk_.call({form_entry(_form_problem->key), "configure", "-style",
              blocks ? INVALID_FIELD_STYLE : FILE_VALUE_FIELD_STYLE});
    if (blocks)
        status(INPUT_ERROR + _form_problem->explanation());
    else
        status(FILE_VALUE_NOTE + _form_problem->message + KEPT_AS_READ);
}

bool App::_form_blocks_leaving() {
    if (!_current_index) return false;
    _check_form();
    if (!_form_problem || !_form_problem->blocks) return false;
    status(INPUT_ERROR + _form_problem->explanation(STAYS_ON_THE_SONG));
    return true;
}

bool App::_form_differs_from_current_entry() {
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

void App::_on_var_changed() {
    if (!_autosave_enabled) return;
    try {
        if (const std::optional<std::size_t> selected = selected_entry_index()) {
            _dirty_flags.insert(document::song_id_of(entries[*selected]));
            refresh_list(true);
        }
        auto_save_current();
    } catch (const std::exception& e) {
        support::log("[WARN] autosave callback error: " + support::error_text(e));
    }
}

void App::auto_save_current(std::optional<std::size_t> idx) {
    std::optional<std::size_t> target = idx ? idx : selected_entry_index();
    if (!target) target = _current_index;
    if (entries.empty() || !target) {
        // The form is bound to no entry: what it holds can block nothing.
        _clear_form_problem();
        return;
    }
    try {
        json::Value& stored = entries[*target];
        if (!stored.is_object()) throw std::runtime_error("data[" + std::to_string(*target) + "] is not an object");
        json::Object merged = editing::merge_preserve_unknown(stored.as_object(), collect_form());
        const std::string song_id = editing::text_form(*merged.find("song_id"));
        if (!(stored.as_object() == merged)) _document_changed = true;
        stored = std::move(merged);
        _entries_changed(*target);
        support::log("[AUTO] idx=" + std::to_string(*target) + " song_id=" + support::value_excerpt(song_id) +
                     " 自動一時保存");
        _show_form_problem(std::nullopt);
    } catch (const editing::FormError& e) {
        support::log(std::string("[WARN] 自動一時保存失敗: ") + e.what());
        _show_form_problem(_form_problem_of(e));
    } catch (const std::exception& e) {
        support::log("[WARN] 自動一時保存失敗: " + support::error_text(e));
    }
}
