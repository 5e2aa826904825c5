// The list pane: a list box that holds only the rows in view, and a scroll bar that
// stands for the whole list. The list box measures the width of every row it is given,
// which for a large list costs far more than the rest of a rebuild; so the App keeps the
// whole list, the selected row and the view, and does what Tk's own list box bindings
// would do, across all rows.
#include <algorithm>
#include <charconv>

#include "app/app.h"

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

std::optional<double> fraction_of(const std::string& text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Rows one step of a mouse wheel moves: Tk's own list box bindings move four rows for a
// notch of a Windows wheel (120), and five for a press of X11's wheel buttons.
constexpr int WHEEL_DELTA_PER_ROW = 30;
constexpr int X11_WHEEL_ROWS = 5;
// While a drag is above or below the list box, it scrolls a row this often, as Tk's does.
constexpr int LIST_SCAN_MS = 50;
}  // namespace

void App::_build_list_pane(const std::string& pane) {
    listbox = pane + ".box";
    list_scroll_bar = pane + ".scroll";
    // The list keeps its selection when text is selected in a field (no export). The
    // list box reports its view of the rows it holds; the scroll bar shows the App's view
    // of the whole list instead, and its commands move that view.
    tk_.call({"listbox", listbox, "-width", 16, "-selectmode", "browse", "-activestyle", "none", "-exportselection",
              0, "-font", _list_font(), "-yscrollcommand", tk_.command([this](const auto&) { _update_scroll_bar(); })});
    tk_.call({"ttk::scrollbar", list_scroll_bar, "-orient", "vertical", "-command",
              tk_.command([this](const auto& args) { _scroll_list(args); })});
    tk_.call({"pack", listbox, "-side", "left", "-fill", "both", "-expand", 1});
    tk_.call({"pack", list_scroll_bar, "-side", "right", "-fill", "y"});

    // A row is as high as the font's line, one pixel and the selection's border above
    // and below; the border and the focus highlight surround the rows.
    const int line = tk::int_of(tk_.call({"font", "metrics", tk_.call({listbox, "cget", "-font"}), "-linespace"}));
    list_row_height_ = line + 1 + 2 * tk::int_of(tk_.call({listbox, "cget", "-selectborderwidth"}));
    list_inset_ = tk::int_of(tk_.call({listbox, "cget", "-borderwidth"})) +
                  tk::int_of(tk_.call({listbox, "cget", "-highlightthickness"}));
    _bind_list_events();
}

// The list box's own class bindings work on the rows it holds; they are replaced by the
// App's, which work on the whole list. The window's and the application's bindings stay.
void App::_bind_list_events() {
    tk_.call({"bindtags", listbox, tk::Obj::list({listbox, ".", "all"})});
    tk_.bind(listbox, "<<ListboxSelect>>", [this](const auto&) { on_select(); });
    tk_.bind(listbox, "<Configure>", [this](const auto&) { _fit_list_view(); });
    tk_.bind(listbox, "<ButtonPress-1>", [this](const auto& args) { _click_list(tk::int_of(args.at(0))); }, {"%y"});
    tk_.bind(listbox, "<B1-Motion>", [this](const auto& args) { _drag_in_list(tk::int_of(args.at(0))); }, {"%y"});
    tk_.bind(listbox, "<B1-Leave>", [this](const auto& args) { _drag_out_of_list(tk::int_of(args.at(0))); }, {"%y"});
    tk_.bind(listbox, "<B1-Enter>", [this](const auto&) { _end_list_scan(); });
    tk_.bind(listbox, "<ButtonRelease-1>", [this](const auto&) { _end_list_scan(); });

    const std::pair<const char*, editing::ListKey> keys[] = {
        {"<Key-Up>", editing::ListKey::up},          {"<Key-Down>", editing::ListKey::down},
        {"<Key-Prior>", editing::ListKey::page_up},  {"<Key-Next>", editing::ListKey::page_down},
        {"<Key-Home>", editing::ListKey::home},      {"<Key-End>", editing::ListKey::end},
        {"<Control-Home>", editing::ListKey::home}, {"<Control-End>", editing::ListKey::end},
    };
    for (const auto& [sequence, key] : keys) {
        tk_.bind(listbox, sequence, [this, key = key](const auto&) { _press_list_key(key); });
    }

    // Windows and macOS report the wheel as <MouseWheel>; X11 as presses of buttons 4
    // and 5, which elsewhere are other buttons. With Shift the wheel scrolls sideways,
    // within the rows in view.
    tk_.bind(listbox, "<MouseWheel>", [this](const auto& args) { _wheel_in_list(tk::int_of(args.at(0))); }, {"%D"});
    tk_.bind(listbox, "<Shift-MouseWheel>", [this](const auto& args) {
        tk_.call({listbox, "xview", "scroll", -tk::int_of(args.at(0)) / WHEEL_DELTA_PER_ROW, "units"});
    }, {"%D"});
    if (tk_.call({"tk", "windowingsystem"}) != "x11") return;
    for (const auto& [button, rows] : {std::pair{4, -X11_WHEEL_ROWS}, std::pair{5, X11_WHEEL_ROWS}}) {
        tk_.bind(listbox, "<Button-" + std::to_string(button) + ">", [this, rows = rows](const auto&) {
            _scroll_list_by(rows);
        });
        tk_.bind(listbox, "<Shift-Button-" + std::to_string(button) + ">", [this, rows = rows](const auto&) {
            tk_.call({listbox, "xview", "scroll", rows, "units"});
        });
    }
}

void App::_show_list_view() {
    const std::size_t first = list_view_.first();
    const auto begin = list_rows_.begin() + static_cast<std::ptrdiff_t>(first);
    std::vector<tk::Obj> rows(begin, begin + static_cast<std::ptrdiff_t>(list_view_.held_rows()));
    if (!std::equal(rows.begin(), rows.end(), rows_in_list_box_.begin(), rows_in_list_box_.end(), same_text)) {
        tk_.call({listbox, "delete", 0, "end"});
        std::vector<tk::Obj> words = {listbox, "insert", 0};
        words.insert(words.end(), rows.begin(), rows.end());
        tk_.call(words);
        rows_in_list_box_ = std::move(rows);
    }
    tk_.call({listbox, "selection", "clear", 0, "end"});
    if (selected_row_ && list_view_.is_held(*selected_row_)) {
        tk_.call({listbox, "selection", "set", static_cast<std::int64_t>(*selected_row_ - first)});
    }
    _update_scroll_bar();
}

void App::_update_scroll_bar() {
    const auto [top, bottom] = list_view_.fractions();
    tk_.call({list_scroll_bar, "set", top, bottom});
}

void App::_scroll_list(const std::vector<std::string>& args) {
    if (args.size() == 2 && args[0] == "moveto") {
        if (const auto fraction = fraction_of(args[1])) list_view_.scroll_to_fraction(*fraction);
    } else if (args.size() == 3 && args[0] == "scroll") {
        const int count = tk::int_of(args[1]);
        if (args[2] == "pages") {
            list_view_.scroll_pages(count);
        } else {
            list_view_.scroll_by(count);
        }
    }
    _show_list_view();
}

void App::_scroll_list_by(std::int64_t rows) {
    list_view_.scroll_by(rows);
    _show_list_view();
}

void App::_show_row(std::size_t row) {
    list_view_.show_row(row);
    _show_list_view();
}

void App::_fit_list_view() {
    const int height = tk::int_of(tk_.call({"winfo", "height", listbox})) - 2 * list_inset_;
    const std::size_t rows = height > 0 ? static_cast<std::size_t>(height / list_row_height_) : 0;
    if (rows == list_view_.visible_rows()) return;
    list_view_.set_visible_rows(rows);
    _show_list_view();
}

std::optional<std::size_t> App::_row_at(int y) {
    if (rows_in_list_box_.empty()) return std::nullopt;
    const int row = tk::int_of(tk_.call({listbox, "nearest", y}));
    if (row < 0) return std::nullopt;
    return list_view_.first() + static_cast<std::size_t>(row);
}

// As Tk's list box does, the click's selection is handled before the list takes the
// keyboard focus from a field, whose focus-out commit then follows. A click on the
// current song's row fills the form anew from the entry: the way to throw away typed
// text that cannot be committed.
void App::_click_list(int y) {
    dragged_row_ = _row_at(y);
    _select_row(dragged_row_);
    tk_.call({"focus", listbox});
}

void App::_drag_in_list(int y) {
    if (drag_outside_y_) drag_outside_y_ = y;  // where the scan looks next
    const std::optional<std::size_t> row = _row_at(y);
    if (!row || row == dragged_row_) return;
    dragged_row_ = row;
    _move_selection_to(*row);
}

// Tk's list box scans the same way: at once, then every LIST_SCAN_MS while the pointer
// stays outside. The motion events keep the pointer's height up to date meanwhile.
void App::_drag_out_of_list(int y) {
    drag_outside_y_ = y;
    if (!list_scan_scheduled_) _scan_list();
}

void App::_end_list_scan() { drag_outside_y_.reset(); }

void App::_scan_list() {
    list_scan_scheduled_ = false;
    if (!drag_outside_y_) return;
    const int y = *drag_outside_y_;
    const int height = tk::int_of(tk_.call({"winfo", "height", listbox}));
    if (y < 0 || y >= height) {
        _scroll_list_by(y < 0 ? -1 : 1);
        _drag_in_list(y);
        // A form that cannot be committed keeps its song's row: scrolling on would only
        // take the view away from it again.
        if (selected_row_ != dragged_row_) {
            _end_list_scan();
            return;
        }
    }
    list_scan_scheduled_ = true;
    tk_.after(LIST_SCAN_MS, [this] { _scan_list(); });
}

void App::_wheel_in_list(int delta) {
    // Rounded away from zero, so that the small steps of a fine-grained wheel move too.
    const int away = WHEEL_DELTA_PER_ROW - 1;
    const int rows = delta >= 0 ? -((delta + away) / WHEEL_DELTA_PER_ROW) : (away - delta) / WHEEL_DELTA_PER_ROW;
    _scroll_list_by(rows);
}

void App::_press_list_key(editing::ListKey key) {
    if (list_rows_.empty()) {  // nothing to select, but the event, as Tk's keys raise it
        _select_row(std::nullopt);
        return;
    }
    const std::size_t row = list_view_.row_after_key(key, selected_row_.value_or(active_row_));
    _show_row(row);
    _move_selection_to(row);
}

// Only a click throws typed text away (_click_list): a key or a drag that lands on the
// current song's row leaves the form as it is.
void App::_move_selection_to(std::size_t row) {
    if (_current_index && row < filtered_indices.size() && filtered_indices[row] == *_current_index) {
        _set_selected_row(row);
    } else {
        _select_row(row);
    }
}

void App::_set_selected_row(std::optional<std::size_t> row) {
    selected_row_.reset();
    if (row && *row < list_rows_.size()) {
        selected_row_ = row;
        active_row_ = *row;
    }
    _show_list_view();
}

void App::_select_row(std::optional<std::size_t> row) {
    _set_selected_row(row);
    tk_.call({"event", "generate", listbox, "<<ListboxSelect>>"});
}

std::vector<std::string> App::_list_rows() const {
    std::vector<std::string> texts;
    texts.reserve(list_rows_.size());
    for (const tk::Obj& row : list_rows_) texts.push_back(tk::text_of(row.get()));
    return texts;
}
