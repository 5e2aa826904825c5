// New, Delete and Sort by song_id.
#include <algorithm>

#include "app/app.h"
#include "document/song_entry.h"
#include "document/song_id.h"
#include "editing/text_form.h"
#include "support/activity_log.h"
#include "support/error_text.h"

void App::cmd_new() {
    if (_form_blocks_leaving()) return;
    const document::SongId new_id = document::next_free_song_id(entries);
    json::Object entry = document::default_entry();
    entry.set("song_id", new_id.to_json());
    entries.emplace_back(std::move(entry));
    _document_changed = true;
    _entries_changed(entries.size() - 1);
    refresh_list(true);
    // The rebuild has just worked out every row's song id.
    for (std::size_t row = 0; row < filtered_indices.size(); ++row) {
        if (list_cache_.song_id(entries, filtered_indices[row]) != new_id) continue;
        _show_row(row);
        _select_row(row);
        break;
    }
    _dirty_flags.insert(new_id);
    status("新規曲を追加しました（未保存）");
    update_next_id_label();
}

void App::cmd_delete() {
    const std::optional<std::size_t> selected = selected_entry_index();
    if (!selected) return;
    const std::size_t index = *selected;
    const json::Object& entry = entries[index].as_object();
    const json::Value* song_id = entry.find("song_id");
    const std::string question =
        "songID（" + support::value_excerpt(editing::text_form(song_id ? *song_id : json::Value())) +
        "）のデータを削除しますか？\n『" + support::value_excerpt(editing::text_form_of_member(entry, "title")) + "』";
    if (!dialogs->ask_yes_no("確認", question)) return;
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
    _document_changed = true;
    _entries_changed();
    _current_index.reset();
    // Rows that map into the shortened document must not outlive it, even when the
    // rebuild below fails before it replaces them.
    _clear_list();
    refresh_list();
    status("1曲を削除しました");
    update_next_id_label();
    _dirty_flags.insert(-1);
}

void App::cmd_sort_by_id() {
    if (_form_blocks_leaving()) return;
    try {
        // Every key is computed before anything moves, so a failing id leaves the order.
        std::vector<std::pair<document::SongId, json::Value>> keyed;
        keyed.reserve(entries.size());
        for (const json::Value& entry : entries) keyed.emplace_back(document::song_id_of(entry), json::Value());
        for (std::size_t i = 0; i < entries.size(); ++i) keyed[i].second = std::move(entries[i]);
        const auto by_id = [](const auto& a, const auto& b) { return a.first < b.first; };
        _document_changed |= !std::is_sorted(keyed.begin(), keyed.end(), by_id);
        std::stable_sort(keyed.begin(), keyed.end(), by_id);
        for (std::size_t i = 0; i < entries.size(); ++i) entries[i] = std::move(keyed[i].second);
        _entries_changed();
        _current_index.reset();
        refresh_list();
        status("song_idで並び替えました");
        support::log("[INFO] sort by song_id");
    } catch (const std::exception& e) {
        support::log("[ERROR] sort_by_id failed: " + support::error_text(e));
        dialogs->show_error("エラー", "並び替えに失敗しました。\n" + support::error_text(e));
    }
}
