// The entry list: rebuild of the list box and the next-id label.
#include <algorithm>

#include "app/app.h"
#include "document/song_id.h"
#include "editing/list_rules.h"

// A font whose first face holds Japanese as well as Latin letters, where the system has
// one, at the default font's size. The list box measures every row that it is given,
// character by character, and a character that its font lacks is first looked for in
// one fallback font after another.
tk::Obj App::_list_font() {
    const std::string size = tk_.call({"font", "actual", "TkDefaultFont", "-size"});
    for (const char* family : {"Noto Sans CJK JP", "Yu Gothic UI", "Meiryo UI", "Hiragino Sans"}) {
        tk::Obj font = tk::Obj::list({family, size});
        if (tk_.call({"font", "actual", font, "-family"}) == family) return font;
    }
    return "TkDefaultFont";
}

void App::_clear_list() {
    filtered_indices.clear();
    _show_rows({});
}

namespace {
bool same_text(const tk::Obj& a, const tk::Obj& b) {
    if (a.get() == b.get()) return true;
    int a_length = 0;
    int b_length = 0;
    const char* a_text = Tcl_GetStringFromObj(a.get(), &a_length);
    const char* b_text = Tcl_GetStringFromObj(b.get(), &b_length);
    return std::string_view(a_text, static_cast<std::size_t>(a_length)) ==
           std::string_view(b_text, static_cast<std::size_t>(b_length));
}
}  // namespace

// Puts `rows` in the list box: the selection is dropped and the view returns to the top.
// The list box measures the width of every row it is given, which for a large list costs
// far more than the rest of a rebuild; so only the run of rows between the unchanged
// first and last rows is replaced. A rebuild that marks a row or follows an edit then
// hands over one row. The keyboard-active row stays where it was.
void App::_show_rows(std::vector<tk::Obj> rows) {
    const std::string active = tk_.call({listbox, "index", "active"});
    tk_.call({listbox, "selection", "clear", 0, "end"});
    const std::size_t common = std::min(shown_rows_.size(), rows.size());
    std::size_t first = 0;
    while (first < common && same_text(shown_rows_[first], rows[first])) ++first;
    std::size_t last = 0;  // rows unchanged at the end
    while (last < common - first &&
           same_text(shown_rows_[shown_rows_.size() - 1 - last], rows[rows.size() - 1 - last])) {
        ++last;
    }
    // Deleting the widest row makes the list box measure every row that remains. When
    // most rows remain, the new ones go in first, so that a row that grew, as edits make
    // them, is already the widest when the old one goes; when most go, the old ones go
    // first and leave few to measure.
    const std::size_t kept = first + last;
    const auto erase_old = [&](std::size_t at) {
        if (kept == shown_rows_.size()) return;
        tk_.call({listbox, "delete", static_cast<std::int64_t>(at),
                  static_cast<std::int64_t>(at + shown_rows_.size() - kept - 1)});
    };
    const auto insert_new = [&] {
        if (kept == rows.size()) return;
        std::vector<tk::Obj> words = {listbox, "insert", static_cast<std::int64_t>(first)};
        words.insert(words.end(), rows.begin() + static_cast<std::ptrdiff_t>(first),
                     rows.end() - static_cast<std::ptrdiff_t>(last));
        tk_.call(words);
    };
    if (kept > shown_rows_.size() - kept) {
        insert_new();
        erase_old(first + rows.size() - kept);
    } else {
        erase_old(first);
        insert_new();
    }
    shown_rows_ = std::move(rows);
    tk_.call({listbox, "activate", active});
    tk_.call({listbox, "yview", 0});
}

void App::_entries_changed(std::optional<std::size_t> index) {
    if (index) {
        list_cache_.forget(*index);
        if (*index < unmarked_rows_.size()) unmarked_rows_[*index].reset();
    } else {
        list_cache_.forget_all();
        unmarked_rows_.clear();
    }
}

void App::refresh_list(bool preserve_selection) {
    std::vector<std::size_t> rows = list_cache_.filter(entries, editing::search_key(search_var.get()));
    list_cache_.sort(entries, rows, sort_key.get());
    filtered_indices = std::move(rows);

    // A row text that fails stops the rebuild with the rows before it in place, each
    // still mapping to its entry.
    unmarked_rows_.resize(entries.size());
    std::vector<tk::Obj> rows_text;
    rows_text.reserve(filtered_indices.size());
    std::exception_ptr failure;
    for (std::size_t index : filtered_indices) {
        try {
            if (_dirty_flags.contains(list_cache_.song_id(entries, index))) {
                rows_text.emplace_back(list_cache_.row_text(entries, index) + std::string(editing::UNSAVED_MARK));
                continue;
            }
            std::optional<tk::Obj>& unmarked = unmarked_rows_[index];
            if (!unmarked) unmarked.emplace(list_cache_.row_text(entries, index));
            rows_text.push_back(*unmarked);
        } catch (...) {
            failure = std::current_exception();
            break;
        }
    }
    _show_rows(std::move(rows_text));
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
    const document::SongId next = document::next_free_song_id(entries);
    tk_.call({next_id_label, "configure", "-text", "次の空き song_id: " + next.text()});
}
