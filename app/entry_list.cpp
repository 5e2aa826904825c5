// The entry list: rebuild of the list box and the next-id label.
#include <algorithm>
#include <chrono>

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

// Puts `rows` in the list: the selection is dropped and the view returns to the top.
void App::_show_rows(std::vector<tk::Obj> rows) {
    list_rows_ = std::move(rows);
    selected_row_.reset();
    list_view_.set_row_count(list_rows_.size());
    list_view_.scroll_to(0);
    _show_list_view();
}

void App::_follow_change(const editing::DocumentChange& change) {
    list_cache_.follow(change);
    editing::follow_change(unmarked_rows_, change, std::optional<tk::Obj>());
    if (change.kind == editing::DocumentChange::Kind::entry_edited) return;
    // The search's preparation goes over the entries again from the first one that moved;
    // what is known of an entry moved with it, so only new entries cost anything.
    const bool moved_all = change.kind == editing::DocumentChange::Kind::entries_reordered ||
                           change.kind == editing::DocumentChange::Kind::entries_replaced;
    search_prepared_up_to_ = moved_all ? 0 : std::min(search_prepared_up_to_, change.index);
    _prepare_search_later();
}

// Each turn waits for a timer and then for idle time: events and redraws come first,
// and "update idletasks" does not run the whole preparation at once.
void App::_prepare_search_later() {
    if (search_preparation_scheduled_) return;
    search_preparation_scheduled_ = true;
    tk_.after(0, [this] { tk_.after_idle([this] { _prepare_search_for_a_while(); }); });
}

void App::_prepare_search_for_a_while() {
    constexpr auto TURN = std::chrono::milliseconds(4);
    constexpr std::size_t ENTRIES_BETWEEN_CLOCK_READINGS = 256;
    search_preparation_scheduled_ = false;
    const auto until = std::chrono::steady_clock::now() + TURN;
    const std::vector<json::Value>& entries = model_.entries();
    while (search_prepared_up_to_ < entries.size()) {
        list_cache_.prepare_search(entries, search_prepared_up_to_++);
        if (search_prepared_up_to_ % ENTRIES_BETWEEN_CLOCK_READINGS == 0 && std::chrono::steady_clock::now() >= until) {
            _prepare_search_later();
            return;
        }
    }
}

void App::refresh_list(bool preserve_selection) {
    const std::vector<json::Value>& entries = model_.entries();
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
            const document::SongId& song_id = list_cache_.song_id(entries, index);
            if (model_.marks().contains(song_id) || song_id == _mark_ahead) {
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

void App::update_next_id_label() {
    const document::SongId next = list_cache_.next_free_song_id(model_.entries());
    tk_.call({next_id_label, "configure", "-text", "次の空き song_id: " + next.text()});
}
