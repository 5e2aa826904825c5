// New, Delete and Sort by song_id.
#include <algorithm>

#include "app/app.h"
#include "document/song_id.h"
#include "editing/text_form.h"
#include "support/activity_log.h"
#include "support/error_text.h"

void App::cmd_new() {
    if (_form_blocks_leaving()) return;
    // What the form holds goes into the current song first, so that the history shows
    // that commit before the new song, and Ctrl+Z takes back the new song first.
    if (_current_index) auto_save_current(*_current_index);
    const document::SongId new_id = list_cache_.next_free_song_id(model_.entries());
    _follow_change(model_.add_new_entry(new_id));
    _history_changed();
    refresh_list(true);
    // The rebuild has just worked out every row's song id.
    for (std::size_t row = 0; row < filtered_indices.size(); ++row) {
        if (list_cache_.song_id(model_.entries(), filtered_indices[row]) != new_id) continue;
        _show_row(row);
        _select_row(row);
        break;
    }
    status("新規曲を追加しました（未保存）");
    update_next_id_label();
}

void App::cmd_delete() {
    const std::optional<std::size_t> selected = selected_entry_index();
    if (!selected) return;
    const std::size_t index = *selected;
    const json::Object& entry = model_.entries()[index].as_object();
    const json::Value* song_id = entry.find("song_id");
    const std::string question =
        "songID（" + support::value_excerpt(editing::text_form(song_id ? *song_id : json::Value())) +
        "）のデータを削除しますか？\n『" + support::value_excerpt(editing::text_form_of_member(entry, "title")) + "』";
    if (!dialogs->ask_yes_no("確認", question)) return;
    _follow_change(model_.delete_entry(index));
    _history_changed();
    _current_index.reset();
    // Rows that map into the shortened document must not outlive it, even when the
    // rebuild below fails before it replaces them.
    _clear_list();
    refresh_list();
    status("1曲を削除しました");
    update_next_id_label();
}

void App::cmd_sort_by_id() {
    if (_form_blocks_leaving()) return;
    try {
        if (const std::optional<editing::DocumentChange> change = model_.sort_by_song_id()) {
            _follow_change(*change);
            _history_changed();
        }
        _current_index.reset();
        refresh_list();
        status("song_idで並び替えました");
        support::log("[INFO] sort by song_id");
    } catch (const std::exception& e) {
        support::log("[ERROR] sort_by_id failed: " + support::error_text(e));
        dialogs->show_error("エラー", "並び替えに失敗しました。\n" + support::error_text(e));
    }
}
