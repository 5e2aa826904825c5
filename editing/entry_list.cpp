// The entry list: rebuild of the list box and the next-id label.
#include "app/app.h"
#include "document/song_id.h"
#include "editing/list_rules.h"

void App::_clear_list() {
    filtered_indices.clear();
    tk_.call({listbox, "delete", 0, "end"});
}

void App::refresh_list(bool preserve_selection) {
    std::vector<std::size_t> rows = editing::filter_entries(entries, editing::search_key(search_var.get()));
    editing::sort_indices(entries, rows, sort_key.get());
    filtered_indices = std::move(rows);

    tk_.call({listbox, "delete", 0, "end"});
    // Rows go in as one insert; a row text that fails stops the rebuild with the rows
    // before it in place, each still mapping to its entry.
    std::vector<tk::Obj> insert{listbox, "insert", "end"};
    insert.reserve(filtered_indices.size() + 3);
    std::exception_ptr failure;
    for (std::size_t index : filtered_indices) {
        try {
            insert.emplace_back(editing::row_text(entries[index], _dirty_flags));
        } catch (...) {
            failure = std::current_exception();
            break;
        }
    }
    if (insert.size() > 3) tk_.call(insert);
    if (failure) std::rethrow_exception(failure);

    if (filtered_indices.empty() || preserve_selection) return;
    _select_first_row_later();
}

void App::_select_first_row_later() {
    tk_.after(100, [this] {
        tk_.call({listbox, "selection", "clear", 0, "end"});
        tk_.call({listbox, "selection", "set", 0});
        tk_.call({"event", "generate", listbox, "<<ListboxSelect>>"});
    });
}

void App::update_next_id_label() {
    const std::int64_t next = document::next_free_song_id(entries);
    tk_.call({next_id_label, "configure", "-text", "次の空き song_id: " + std::to_string(next)});
}
