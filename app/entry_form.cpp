// The entry form: field creation, selection handling and the automatic commit.
#include <iostream>

#include "app/app.h"
#include "document/song_id.h"
#include "editing/form_rules.h"
#include "support/activity_log.h"

std::string App::_add_labeled_entry(const std::string& parent, std::string_view label, int row, int width) {
    const std::string key(label);
    const std::string label_widget = parent + ".label_" + key;
    tk_.call({"ttk::label", label_widget, "-text", key});
    tk_.call({"grid", label_widget, "-row", row, "-column", 0, "-sticky", "e", "-padx", tk::Obj::list({0, 6}),
              "-pady", 2});

    auto& value = form_vars_.emplace_back(key, std::make_unique<tk::TextValue>(tk_)).second;
    const std::string entry = parent + ".entry_" + key;
    tk_.call({"ttk::entry", entry, "-width", width, "-textvariable", value->name()});
    tk_.call({"grid", entry, "-row", row, "-column", 1, "-sticky", "w", "-pady", 2});

    if (editing::is_numeric_field(key)) {
        tk_.bind(entry, "<FocusOut>", [this](const auto&) { auto_save_current(); });
    } else {
        value->on_change([this] { _on_var_changed(); });
    }
    return entry;
}

void App::on_select() {
    std::cout << "on_select 呼ばれた" << std::endl;
    const std::optional<std::size_t> selected = selected_entry_index();
    if (!selected) return;
    const std::size_t index = *selected;
    if (_current_index && *_current_index != index) auto_save_current(*_current_index);
    _current_index = index;
    fill_form(entries[index].as_object());
}

void App::fill_form(const json::Object& entry) {
    _autosave_enabled = false;
    for (const editing::FormField& field : editing::FORM_FIELDS) {
        form_var(field.key).set(editing::field_text_for(entry, field.key));
    }
    _autosave_enabled = true;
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
        stored = std::move(merged);
        _entries_changed(*target);
        support::log("[AUTO] idx=" + std::to_string(*target) + " song_id=" + std::to_string(song_id) + " 自動一時保存");
    } catch (const std::exception& e) {
        support::log(std::string("[WARN] 自動一時保存失敗: ") + e.what());
    }
}
