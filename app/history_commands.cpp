// Undo and redo, the 編集 menu that names their steps, and the window title, which says
// which file is open and whether it has unsaved changes.
#include <algorithm>

#include "app/app.h"
#include "editing/form_rules.h"
#include "editing/text_form.h"
#include "platform/utf8_path.h"

namespace {
constexpr const char* EDIT_MENU = ".menubar.edit";
constexpr int UNDO_ITEM = 0;
constexpr int REDO_ITEM = 1;
// Keys named in a status line; more are counted.
constexpr std::size_t NAMED_FIXED_KEYS = 5;
}  // namespace

void App::cmd_undo() {
    if (_take_back_uncommitted_input() || !model_.can_undo()) return;
    _show_history_move(model_.undo(), "元に戻しました");
}

// An edit in the form that is not committed yet is a change made after the step that
// redo would bring back: it is committed, which drops that step, as any new change does.
void App::cmd_redo() {
    if (_form_differs_from_current_entry()) {
        if (_form_blocks_leaving()) return;
        auto_save_current(*_current_index);
    }
    if (!model_.can_redo()) return;
    _show_history_move(model_.redo(), "やり直しました");
}

bool App::_take_back_uncommitted_input() {
    if (!_form_differs_from_current_entry()) return false;
    const json::Object& entry = model_.entries()[*_current_index].as_object();
    const auto& fields = editing::FORM_FIELDS;
    const auto typed = std::find_if(std::begin(fields), std::end(fields), [&](const editing::FormField& field) {
        return form_var(field.key).get() != editing::field_text_for(entry, field.key);
    });
    const std::string key(typed->key);
    fill_form(entry);
    status("元に戻しました: " + key + " の入力（確定前）");
    return true;
}

void App::_show_history_move(const editing::HistoryMove& move, std::string_view done) {
    using Kind = editing::DocumentChange::Kind;
    _follow_change(move.change);
    _history_changed();
    const std::vector<json::Value>& entries = model_.entries();
    // The entry that the step changed; for a removal the one that took its place, for a
    // sort the current entry at its new place.
    std::optional<std::size_t> shown;
    switch (move.change.kind) {
        case Kind::entry_edited:
        case Kind::entry_inserted: shown = move.change.index; break;
        case Kind::entry_removed:
            if (!entries.empty()) shown = std::min(move.change.index, entries.size() - 1);
            break;
        case Kind::entries_reordered: {
            const auto& before = move.change.before;
            const auto found = _current_index ? std::find(before.begin(), before.end(), *_current_index) : before.end();
            if (found != before.end()) shown = static_cast<std::size_t>(found - before.begin());
            break;
        }
        case Kind::entries_replaced: break;
    }
    _current_index.reset();
    refresh_list(true);
    if (move.change.kind == Kind::entries_reordered && !shown && !filtered_indices.empty()) shown = filtered_indices[0];

    std::string text = std::string(done) + ": " + move.label;
    if (shown && entries[*shown].is_object()) {
        const auto row = std::find(filtered_indices.begin(), filtered_indices.end(), *shown);
        if (row != filtered_indices.end()) {
            const auto row_number = static_cast<std::size_t>(row - filtered_indices.begin());
            _show_row(row_number);
            _set_selected_row(row_number);
        } else {
            text += "（song_id " + editing::song_id_text(entries[*shown]) + " の曲は検索で隠れています）";
        }
        _current_index = shown;
        fill_form(entries[*shown].as_object());
    }
    status(text);
    update_next_id_label();
}

void App::_history_changed() {
    const auto name_step = [&](int item, const std::string& action, const std::string& step) {
        tk_.call({EDIT_MENU, "entryconfigure", item, "-label", step.empty() ? action : action + ": " + step, "-state",
                  step.empty() ? "disabled" : "normal"});
    };
    name_step(UNDO_ITEM, "元に戻す", model_.undo_label());
    name_step(REDO_ITEM, "やり直し", model_.redo_label());
    _update_window_title();
}

void App::_update_window_title() {
    std::string title = model_.is_modified() ? "● " : "";
    if (json_path) title += platform::utf8_from_path(json_path->filename()) + " - ";
    title += APP_TITLE;
    if (title == shown_title_) return;
    tk_.call({"wm", "title", ".", title});
    shown_title_ = std::move(title);
}

void App::_report_fixed_values(std::size_t index, const std::vector<std::string>& keys) {
    std::string names;
    for (std::size_t i = 0; i < keys.size() && i < NAMED_FIXED_KEYS; ++i) {
        if (i > 0) names += ", ";
        names += keys[i];
    }
    if (keys.size() > NAMED_FIXED_KEYS) names += " ほか" + std::to_string(keys.size() - NAMED_FIXED_KEYS) + "項目";
    status("song_id " + editing::song_id_text(model_.entries()[index]) + ": " + names +
           " をフォームにない項目の既定値に置き換えました");
}
