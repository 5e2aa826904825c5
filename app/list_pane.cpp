// The list pane's rows: built from the search and the sort mode, and kept in step with
// the edit model.
#include "app/list_pane.h"

#include <algorithm>
#include <chrono>

#include "toolkit/fonts.h"

namespace {
// How long after a rebuild from the top the first row is chosen.
constexpr int FIRST_ROW_DELAY_MS = 100;

std::vector<tk::Obj> sort_box_values() {
    std::vector<tk::Obj> values;
    for (std::string_view mode : editing::SORT_BOX_VALUES) values.emplace_back(mode);
    return values;
}

// A font whose first face holds Japanese as well as Latin letters, where the system has
// one, at the default font's size. The list box measures every row that it is given,
// character by character, and a character that its font lacks is first looked for in
// one fallback font after another.
tk::Obj list_font(tk::Interp& tk) {
    const std::string size = tk.call({"font", "actual", "TkDefaultFont", "-size"});
    const std::optional<std::string> family =
        tk::available_font_family(tk, {"Noto Sans CJK JP", "Yu Gothic UI", "Meiryo UI", "Hiragino Sans"});
    if (!family) return "TkDefaultFont";
    return tk::Obj::list({*family, size});
}
}  // namespace

ListPane::ListPane(tk::Interp& tk, const editing::EditModel& model, const Places& places)
    : tk_(tk), model_(model), sort_mode_(tk, "song_id_asc"), search_(tk) {
    build(places);
    model.listen([this](const editing::ModelEvent& event) { follow(event); });
}

void ListPane::build(const Places& places) {
    const std::string& top = places.top_bar;
    tk_.call({"ttk::label", top + ".sort_label", "-text", "並び替え"});
    tk_.call({"pack", top + ".sort_label", "-side", "left"});
    sort_box_ = top + ".sort";
    tk_.call({"ttk::combobox", sort_box_, "-state", "readonly", "-width", 18, "-textvariable", sort_mode_.name(),
              "-values", tk::Obj::list(sort_box_values())});
    tk_.call({"pack", sort_box_, "-side", "left", "-padx", 6});
    tk_.bind(sort_box_, "<<ComboboxSelected>>", [this](const auto&) { refresh_list(); });
    tk_.call({"ttk::label", top + ".search_label", "-text", "検索"});
    tk_.call({"pack", top + ".search_label", "-side", "left", "-padx", tk::Obj::list({16, 2})});
    search_box_ = top + ".search";
    tk_.call({"ttk::entry", search_box_, "-textvariable", search_.name(), "-width", 40});
    tk_.call({"pack", search_box_, "-side", "left"});
    search_.on_change([this] { search_changed(); });

    list_box_ = places.list_frame + ".box";
    scroll_bar_ = places.list_frame + ".scroll";
    // The list keeps its selection when text is selected in a field (no export). The
    // list box reports its view of the rows it holds; the scroll bar shows the pane's view
    // of the whole list instead, and its commands move that view.
    tk_.call({"listbox", list_box_, "-width", 16, "-selectmode", "browse", "-activestyle", "none",
              "-exportselection", 0, "-font", list_font(tk_), "-yscrollcommand",
              tk_.command([this](const auto&) { update_scroll_bar(); })});
    tk_.call({"ttk::scrollbar", scroll_bar_, "-orient", "vertical", "-command",
              tk_.command([this](const auto& args) { scroll(args); })});
    tk_.call({"pack", list_box_, "-side", "left", "-fill", "both", "-expand", 1});
    tk_.call({"pack", scroll_bar_, "-side", "right", "-fill", "y"});

    // A row is as high as the font's line, one pixel and the selection's border above
    // and below; the border and the focus highlight surround the rows.
    const int line = tk::int_of(tk_.call({"font", "metrics", tk_.call({list_box_, "cget", "-font"}), "-linespace"}));
    row_height_ = line + 1 + 2 * tk::int_of(tk_.call({list_box_, "cget", "-selectborderwidth"}));
    inset_ = tk::int_of(tk_.call({list_box_, "cget", "-borderwidth"})) +
             tk::int_of(tk_.call({list_box_, "cget", "-highlightthickness"}));
    bind_list_events();

    next_id_label_ = places.next_id_label;
    next_id_text_ = "次の空き song_id: -";
    tk_.call({"ttk::label", next_id_label_, "-text", next_id_text_});
}

// ---- rows ----

std::string ListPane::row_text(std::size_t row) { return cache_.row_text(model_.entries(), rows_.at(row), model_.marks()); }

std::vector<std::string> ListPane::row_texts() {
    std::vector<std::string> texts;
    texts.reserve(rows_.size());
    for (std::size_t row = 0; row < rows_.size(); ++row) texts.push_back(row_text(row));
    return texts;
}

std::optional<std::size_t> ListPane::selected_entry() const {
    if (!selected_row_) return std::nullopt;
    return rows_[*selected_row_];
}

std::optional<std::size_t> ListPane::row_of(std::size_t entry) const {
    const auto found = std::find(rows_.begin(), rows_.end(), entry);
    if (found == rows_.end()) return std::nullopt;
    return static_cast<std::size_t>(found - rows_.begin());
}

std::vector<std::size_t> ListPane::filtered_and_sorted() {
    const std::vector<json::Value>& entries = model_.entries();
    std::vector<std::size_t> rows = cache_.filter(entries, editing::search_key(search_.get()));
    cache_.sort(entries, rows, sort_mode_.get());
    return rows;
}

void ListPane::set_rows(std::vector<std::size_t> rows) {
    rows_ = std::move(rows);
    view_.set_row_count(rows_.size());
}

void ListPane::refresh_list(bool choose_first_row) {
    set_rows(filtered_and_sorted());
    selected_row_.reset();
    view_.scroll_to(0);
    draw();
    if (!rows_.empty() && choose_first_row) choose_first_row_later();
}

// Rows hold entry indices. An edit leaves the rows where they are, however it changed the
// song's sort key or its match with the search: typing never moves the list. Songs added,
// removed or moved are placed by the search and the sort mode, the selected song and the
// song at the top of the view staying where they are still listed.
void ListPane::follow(const editing::ModelEvent& event) {
    using Kind = editing::DocumentChange::Kind;
    if (event.change) {
        const editing::DocumentChange& change = *event.change;
        cache_.follow(change);
        if (change.kind != Kind::entry_edited) {
            // The search's preparation goes over the entries again from the first one that
            // moved; what is known of an entry moved with it, so only new entries cost.
            const bool moved_all = change.kind == Kind::entries_reordered || change.kind == Kind::entries_replaced;
            search_prepared_up_to_ = moved_all ? 0 : std::min(search_prepared_up_to_, change.index);
            prepare_search_later();
        }
        switch (change.kind) {
            case Kind::entry_edited: break;
            case Kind::entries_replaced:
                chosen_entry_.reset();
                refresh_list();
                break;
            default: {
                const std::optional<std::size_t> selected = selected_entry();
                const std::optional<std::size_t> moved_selected = selected ? change.new_index_of(*selected) : std::nullopt;
                const std::optional<std::size_t> top =
                    rows_.empty() ? std::nullopt : change.new_index_of(rows_[view_.first()]);
                if (chosen_entry_) chosen_entry_ = change.new_index_of(*chosen_entry_);
                set_rows(filtered_and_sorted());
                selected_row_ = moved_selected ? row_of(*moved_selected) : std::nullopt;
                if (const std::optional<std::size_t> top_row = top ? row_of(*top) : std::nullopt)
                    view_.scroll_to(*top_row);
                break;
            }
        }
    }
    if (event.kind != editing::ModelEvent::Kind::loaded) draw();
    update_next_id_label();
}

// Until the first document, the label reads "-"; from then on it shows the id that New
// would give.
void ListPane::update_next_id_label() {
    const std::string text = "次の空き song_id: " + next_free_song_id().text();
    if (text == next_id_text_) return;
    next_id_text_ = text;
    tk_.call({next_id_label_, "configure", "-text", text});
}

bool ListPane::shares_song_id(std::size_t entry) {
    const std::vector<json::Value>& entries = model_.entries();
    try {
        const document::SongId& id = cache_.song_id(entries, entry);
        for (std::size_t other = 0; other < entries.size(); ++other) {
            if (other != entry && cache_.song_id(entries, other) == id) return true;
        }
    } catch (const document::SongIdError&) {
        // An id that does not convert shares nothing.
    }
    return false;
}

document::SongId ListPane::next_free_song_id() { return cache_.next_free_song_id(model_.entries()); }

// ---- the search box ----

void ListPane::search_changed() {
    if (!setting_search_) {
        search_undo_.push_back(search_shown_);
        search_redo_.clear();
    }
    search_shown_ = search_.get();
    refresh_list(!keeping_place_);
}

void ListPane::clear_search() {
    if (search_.get().empty()) return;
    keeping_place_ = true;
    search_.set("");
    keeping_place_ = false;
}

void ListPane::set_search_quietly(const std::string& text) {
    setting_search_ = true;
    search_.set(text);
    setting_search_ = false;
}

bool ListPane::undo_search() { return step_search(search_undo_, search_redo_); }

bool ListPane::redo_search() { return step_search(search_redo_, search_undo_); }

// Takes the newest text of `from` back into the box; what the box showed goes onto `to`.
bool ListPane::step_search(std::vector<std::string>& from, std::vector<std::string>& to) {
    if (from.empty()) return false;
    to.push_back(search_shown_);
    const std::string text = from.back();
    from.pop_back();
    set_search_quietly(text);
    return true;
}

// Each turn waits for a timer and then for idle time: events and redraws come first,
// and "update idletasks" does not run the whole preparation at once.
void ListPane::prepare_search_later() {
    if (search_preparation_scheduled_) return;
    search_preparation_scheduled_ = true;
    tk_.after(0, [this] { tk_.after_idle([this] { prepare_search_for_a_while(); }); });
}

void ListPane::prepare_search_for_a_while() {
    constexpr auto TURN = std::chrono::milliseconds(4);
    constexpr std::size_t ENTRIES_BETWEEN_CLOCK_READINGS = 256;
    search_preparation_scheduled_ = false;
    const auto until = std::chrono::steady_clock::now() + TURN;
    const std::vector<json::Value>& entries = model_.entries();
    while (search_prepared_up_to_ < entries.size()) {
        cache_.prepare_search(entries, search_prepared_up_to_++);
        if (search_prepared_up_to_ % ENTRIES_BETWEEN_CLOCK_READINGS == 0 && std::chrono::steady_clock::now() >= until) {
            prepare_search_later();
            return;
        }
    }
}
