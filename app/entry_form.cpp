// The entry form: field creation, selection handling and the automatic commit.
#include <algorithm>
#include <iostream>

#include "app/app.h"
#include "document/song_id.h"
#include "editing/form_rules.h"
#include "support/activity_log.h"

namespace {
// A field whose text cannot be committed: red text on a pale red ground.
constexpr const char* INVALID_FIELD_STYLE = "Invalid.TEntry";
constexpr const char* INPUT_ERROR = "入力エラー：";
constexpr const char* STAYS_ON_THE_SONG = "（直すまで他の曲に移れません）";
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

// While the form holds a value that cannot be committed, the selection stays on the
// current song and the form keeps what was typed.
void App::on_select() {
    std::cout << "on_select 呼ばれた" << std::endl;
    const std::optional<std::size_t> selected = selected_entry_index();
    if (!selected) return;
    const std::size_t index = *selected;
    if (_current_index) {
        if (*_current_index != index) auto_save_current(*_current_index);
        if (_form_blocks_leaving()) {
            _reselect_current_row();
            return;
        }
    }
    _current_index = index;
    fill_form(entries[index].as_object());
}

void App::fill_form(const json::Object& entry) {
    _autosave_enabled = false;
    for (const editing::FormField& field : editing::FORM_FIELDS) {
        form_var(field.key).set(editing::field_text_for(entry, field.key));
    }
    _autosave_enabled = true;
    // A stored value that the form cannot commit is marked at once.
    _check_form();
}

void App::_check_form() {
    try {
        collect_form();
        _show_form_problem(std::nullopt);
    } catch (const editing::FormError& e) {
        _show_form_problem(FormProblem{e.key, e.what()});
    }
}

void App::_show_form_problem(std::optional<FormProblem> problem) {
    if (problem == _form_problem) return;
    if (_form_problem) tk_.call({form_entry(_form_problem->key), "configure", "-style", ""});
    _form_problem = std::move(problem);
    if (_form_problem) {
        tk_.call({"ttk::style", "configure", INVALID_FIELD_STYLE, "-fieldbackground", "#ffe0e0", "-foreground",
                  "#b00000"});
        tk_.call({form_entry(_form_problem->key), "configure", "-style", INVALID_FIELD_STYLE});
        status(INPUT_ERROR + _form_problem->message);
    } else if (status_var.get().starts_with(INPUT_ERROR)) {
        status("入力エラーは解消されました");
    }
}

bool App::_form_blocks_leaving() {
    if (!_current_index) return false;
    _check_form();
    if (!_form_problem) return false;
    status(INPUT_ERROR + _form_problem->message + STAYS_ON_THE_SONG);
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
        support::log(std::string("[WARN] autosave callback error: ") + e.what());
    }
}

void App::auto_save_current(std::optional<std::size_t> idx) {
    if (entries.empty()) return;
    std::optional<std::size_t> target = idx ? idx : selected_entry_index();
    if (!target) target = _current_index;
    if (!target) return;
    try {
        json::Value& stored = entries[*target];
        if (!stored.is_object()) throw std::runtime_error("data[" + std::to_string(*target) + "] is not an object");
        json::Object merged = editing::merge_preserve_unknown(stored.as_object(), collect_form());
        const std::int64_t song_id = merged.find("song_id")->as_int64();
        if (!(stored.as_object() == merged)) _document_changed = true;
        stored = std::move(merged);
        _entries_changed(*target);
        support::log("[AUTO] idx=" + std::to_string(*target) + " song_id=" + std::to_string(song_id) + " 自動一時保存");
        _show_form_problem(std::nullopt);
    } catch (const editing::FormError& e) {
        support::log(std::string("[WARN] 自動一時保存失敗: ") + e.what());
        _show_form_problem(FormProblem{e.key, e.what()});
    } catch (const std::exception& e) {
        support::log(std::string("[WARN] 自動一時保存失敗: ") + e.what());
    }
}
