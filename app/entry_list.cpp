// The entry list: rebuild of the list box and the next-id label.
#include "app/app.h"
#include "document/song_id.h"
#include "editing/list_rules.h"

void App::_clear_list() {
    filtered_indices.clear();
    _show_rows({});
}

// Replaces every row at once: the selection is dropped and the view returns to the top.
// Setting the list variable costs the list box one measurement per row, where deleting
// and inserting rows would cost two.
void App::_show_rows(const std::vector<tk::Obj>& rows) {
    tk_.call({listbox, "selection", "clear", 0, "end"});
    tk_.set_variable(LIST_ROWS_VARIABLE, tk::Obj::list(rows));
    tk_.call({listbox, "yview", 0});
}

void App::refresh_list(bool preserve_selection) {
    std::vector<std::size_t> rows = editing::filter_entries(entries, editing::search_key(search_var.get()));
    editing::sort_indices(entries, rows, sort_key.get());
    filtered_indices = std::move(rows);

    // A row text that fails stops the rebuild with the rows before it in place, each
    // still mapping to its entry.
    std::vector<tk::Obj> rows_text;
    rows_text.reserve(filtered_indices.size());
    std::exception_ptr failure;
    for (std::size_t index : filtered_indices) {
        try {
            rows_text.emplace_back(editing::row_text(entries[index], _dirty_flags));
        } catch (...) {
            failure = std::current_exception();
            break;
        }
    }
    _show_rows(rows_text);
    if (failure) std::rethrow_exception(failure);

    if (filtered_indices.empty() || preserve_selection) return;
    _select_first_row_later();
}

void App::_select_first_row_later() {
    tk_.after(100, [this] { _select_row(0); });
}

// Selects one row as a click does: the selection handling runs before this returns.
void App::_select_row(std::size_t row) {
    tk_.call({listbox, "selection", "clear", 0, "end"});
    tk_.call({listbox, "selection", "set", static_cast<std::int64_t>(row)});
    tk_.call({"event", "generate", listbox, "<<ListboxSelect>>"});
}

void App::update_next_id_label() {
    const std::int64_t next = document::next_free_song_id(entries);
    tk_.call({next_id_label, "configure", "-text", "次の空き song_id: " + std::to_string(next)});
}
