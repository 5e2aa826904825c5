// The list pane's list box: the rows in view, the scroll bar, and the pointer and the
// keys across the whole list.
#include <algorithm>
#include <charconv>
#include <iostream>

#include "app/list_pane.h"

namespace {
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
constexpr int FIRST_ROW_DELAY_MS = 100;
}  // namespace

// The list box's own class bindings work on the rows it holds; they are replaced by the
// pane's, which work on the whole list. The window's and the application's bindings stay.
void ListPane::bind_list_events() {
    tk_.call({"bindtags", list_box_, tk::Obj::list({list_box_, ".", "all"})});
    tk_.bind(list_box_, "<Configure>", [this](const auto&) { fit_view(); });
    tk_.bind(list_box_, "<ButtonPress-1>", [this](const auto& args) { click(tk::int_of(args.at(0))); }, {"%y"});
    tk_.bind(list_box_, "<B1-Motion>", [this](const auto& args) { drag_in(tk::int_of(args.at(0))); }, {"%y"});
    tk_.bind(list_box_, "<B1-Leave>", [this](const auto& args) { drag_out(tk::int_of(args.at(0))); }, {"%y"});
    tk_.bind(list_box_, "<B1-Enter>", [this](const auto&) { end_scan(); });
    tk_.bind(list_box_, "<ButtonRelease-1>", [this](const auto&) { end_scan(); });

    const std::pair<const char*, editing::ListKey> keys[] = {
        {"<Key-Up>", editing::ListKey::up},          {"<Key-Down>", editing::ListKey::down},
        {"<Key-Prior>", editing::ListKey::page_up},  {"<Key-Next>", editing::ListKey::page_down},
        {"<Key-Home>", editing::ListKey::home},      {"<Key-End>", editing::ListKey::end},
        {"<Control-Home>", editing::ListKey::home}, {"<Control-End>", editing::ListKey::end},
    };
    for (const auto& [sequence, key] : keys) {
        tk_.bind(list_box_, sequence, [this, key = key](const auto&) { press_key(key); });
    }

    // Windows and macOS report the wheel as <MouseWheel>; X11 as presses of buttons 4
    // and 5, which elsewhere are other buttons. With Shift the wheel scrolls sideways,
    // within the rows in view.
    tk_.bind(list_box_, "<MouseWheel>", [this](const auto& args) { wheel(tk::int_of(args.at(0))); }, {"%D"});
    tk_.bind(list_box_, "<Shift-MouseWheel>", [this](const auto& args) {
        tk_.call({list_box_, "xview", "scroll", -tk::int_of(args.at(0)) / WHEEL_DELTA_PER_ROW, "units"});
    }, {"%D"});
    if (tk_.call({"tk", "windowingsystem"}) != "x11") return;
    for (const auto& [button, rows] : {std::pair{4, -X11_WHEEL_ROWS}, std::pair{5, X11_WHEEL_ROWS}}) {
        tk_.bind(list_box_, "<Button-" + std::to_string(button) + ">", [this, rows = rows](const auto&) {
            scroll_by(rows);
        });
        tk_.bind(list_box_, "<Shift-Button-" + std::to_string(button) + ">", [this, rows = rows](const auto&) {
            tk_.call({list_box_, "xview", "scroll", rows, "units"});
        });
    }
}

void ListPane::draw() {
    const std::size_t first = view_.first();
    std::vector<std::string> texts;
    for (std::size_t row = first; row < first + view_.held_rows(); ++row) texts.push_back(row_text(row));
    if (texts != rows_in_list_box_) {
        tk_.call({list_box_, "delete", 0, "end"});
        std::vector<tk::Obj> words = {list_box_, "insert", 0};
        words.insert(words.end(), texts.begin(), texts.end());
        tk_.call(words);
        rows_in_list_box_ = std::move(texts);
    }
    tk_.call({list_box_, "selection", "clear", 0, "end"});
    if (selected_row_ && view_.is_held(*selected_row_)) {
        tk_.call({list_box_, "selection", "set", static_cast<std::int64_t>(*selected_row_ - first)});
    }
    update_scroll_bar();
}

void ListPane::update_scroll_bar() {
    const auto [top, bottom] = view_.fractions();
    tk_.call({scroll_bar_, "set", top, bottom});
}

void ListPane::scroll(const std::vector<std::string>& args) {
    if (args.size() == 2 && args[0] == "moveto") {
        if (const auto fraction = fraction_of(args[1])) view_.scroll_to_fraction(*fraction);
    } else if (args.size() == 3 && args[0] == "scroll") {
        const int count = tk::int_of(args[1]);
        if (args[2] == "pages") {
            view_.scroll_pages(count);
        } else {
            view_.scroll_by(count);
        }
    }
    draw();
}

void ListPane::scroll_by(std::int64_t rows) {
    view_.scroll_by(rows);
    draw();
}

void ListPane::show_row(std::size_t row) {
    view_.show_row(row);
    draw();
}

void ListPane::fit_view() {
    const int height = tk::int_of(tk_.call({"winfo", "height", list_box_})) - 2 * inset_;
    const std::size_t rows = height > 0 ? static_cast<std::size_t>(height / row_height_) : 0;
    if (rows == view_.visible_rows()) return;
    view_.set_visible_rows(rows);
    draw();
}

std::optional<std::size_t> ListPane::row_at(int y) {
    if (rows_in_list_box_.empty()) return std::nullopt;
    const int row = tk::int_of(tk_.call({list_box_, "nearest", y}));
    if (row < 0) return std::nullopt;
    return view_.first() + static_cast<std::size_t>(row);
}

// As Tk's list box does, the click's choice is handled before the list takes the
// keyboard focus from a field, whose focus-out then follows. A click on the current song's
// row fills the form anew from the entry: the way to throw away changed text that cannot
// be committed.
void ListPane::click(int y) {
    dragged_row_ = row_at(y);
    choose(dragged_row_);
    tk_.call({"focus", list_box_});
}

void ListPane::drag_in(int y) {
    if (drag_outside_y_) drag_outside_y_ = y;  // where the scan looks next
    const std::optional<std::size_t> row = row_at(y);
    if (!row || row == dragged_row_) return;
    dragged_row_ = row;
    move_selection_to(*row);
}

// Tk's list box scans the same way: at once, then every LIST_SCAN_MS while the pointer
// stays outside. The motion events keep the pointer's height up to date meanwhile.
void ListPane::drag_out(int y) {
    drag_outside_y_ = y;
    if (!scan_scheduled_) scan();
}

void ListPane::end_scan() { drag_outside_y_.reset(); }

void ListPane::scan() {
    scan_scheduled_ = false;
    if (!drag_outside_y_) return;
    const int y = *drag_outside_y_;
    const int height = tk::int_of(tk_.call({"winfo", "height", list_box_}));
    if (y < 0 || y >= height) {
        scroll_by(y < 0 ? -1 : 1);
        drag_in(y);
        // A form that cannot be committed keeps its song's row: scrolling on would only
        // take the view away from it again.
        if (selected_row_ != dragged_row_) {
            end_scan();
            return;
        }
    }
    scan_scheduled_ = true;
    tk_.after(LIST_SCAN_MS, [this] { scan(); });
}

void ListPane::wheel(int delta) {
    // Rounded away from zero, so that the small steps of a fine-grained wheel move too.
    const int away = WHEEL_DELTA_PER_ROW - 1;
    const int rows = delta >= 0 ? -((delta + away) / WHEEL_DELTA_PER_ROW) : (away - delta) / WHEEL_DELTA_PER_ROW;
    scroll_by(rows);
}

void ListPane::press_key(editing::ListKey key) {
    if (rows_.empty()) {  // nothing to select, but the event, as Tk's keys raise it
        choose(std::nullopt);
        return;
    }
    const std::size_t row = view_.row_after_key(key, selected_row_.value_or(active_row_));
    show_row(row);
    move_selection_to(row);
}

void ListPane::move_selection_to(std::size_t row) {
    if (row < rows_.size() && rows_[row] == chosen_entry_) {
        set_selected_row(row);
    } else {
        choose(row);
    }
}

void ListPane::set_selected_row(std::optional<std::size_t> row) {
    selected_row_.reset();
    if (row && *row < rows_.size()) {
        selected_row_ = row;
        active_row_ = *row;
    }
    draw();
}

// Every choice, also of no row, says so on standard output, as a debugging aid that the
// start-up's benchmark waits for.
void ListPane::choose(std::optional<std::size_t> row) {
    std::cout << "on_select 呼ばれた" << std::endl;
    const std::optional<std::size_t> before = selected_row_;
    set_selected_row(row);
    if (!selected_row_ || !chooser_) return;
    const std::size_t entry = rows_[*selected_row_];
    if (chooser_(entry)) {
        chosen_entry_ = entry;
        return;
    }
    // The form stays on its song: so does the selection.
    set_selected_row(chosen_entry_ ? row_of(*chosen_entry_) : before);
    if (selected_row_) show_row(*selected_row_);
}

void ListPane::choose_row(std::size_t row) {
    if (rows_.empty()) return;
    row = std::min(row, rows_.size() - 1);
    show_row(row);
    choose(row);
}

void ListPane::show_entry(std::optional<std::size_t> entry) {
    chosen_entry_ = entry;
    const std::optional<std::size_t> row = entry ? row_of(*entry) : std::nullopt;
    set_selected_row(row);
    if (row) show_row(*row);
}

void ListPane::choose_first_row_later() {
    tk_.after(FIRST_ROW_DELAY_MS, [this] { choose(0); });
}
