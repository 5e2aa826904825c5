// The window as its user sees it, read from the widgets and from what the parts show.
#include "app/window_view.h"

#include <stdexcept>

#include "app/app.h"

namespace {
// These must equal the style names that the form sets on its fields: field_mark compares them
// exactly, and an unknown style reads as FieldMark::none.
constexpr const char* INVALID_FIELD_STYLE = "Invalid.TEntry";
constexpr const char* FILE_VALUE_FIELD_STYLE = "FileValue.TEntry";
}  // namespace

tk::Interp& WindowView::toolkit() const { return app_.tk_; }

bool WindowView::is_open() const { return app_.tk_.main_window_exists(); }

std::string WindowView::title() const { return toolkit().call({"wm", "title", "."}); }

std::string WindowView::status() const {
    // The label shows its text variable's value.
    return toolkit().call({"set", toolkit().call({status_label(), "cget", "-textvariable"})});
}

std::optional<std::string> WindowView::busy_cursor() const {
    // Asked first because `tk busy cget` is an error for a window that is not busy.
    if (toolkit().call({"tk", "busy", "status", "."}) != "1") return std::nullopt;
    return toolkit().call({"tk", "busy", "cget", ".", "-cursor"});
}

std::string WindowView::focus() const { return toolkit().call({"focus"}); }

std::vector<std::string> WindowView::rows() const { return app_.list_->row_texts(); }

// Reads the items that the Tk list box itself holds, while rows() asks the list part for its
// texts.
std::vector<std::string> WindowView::rows_in_view() const { return toolkit().call_list({list_box(), "get", 0, "end"}); }

std::size_t WindowView::first_row_in_view() const { return app_.list_->first_row_in_view(); }

std::size_t WindowView::visible_rows() const { return app_.list_->visible_rows(); }

std::optional<std::size_t> WindowView::selected_row() const { return app_.list_->selected_row(); }

std::optional<std::size_t> WindowView::selected_row_in_view() const {
    // The index counts from the first item in the list box, like those of rows_in_view(). With
    // several items selected, the first one is taken.
    const std::vector<std::string> selected = toolkit().call_list({list_box(), "curselection"});
    if (selected.empty()) return std::nullopt;
    return static_cast<std::size_t>(tk::int_of(selected.front()));
}

std::pair<double, double> WindowView::scroll_bar_slider() const {
    // Tk gives the slider's two ends as fractions of the whole: 0.25 and 0.5 mean that the second
    // quarter of the list is in view. A missing number throws from at(), an unreadable one from
    // stod.
    const std::vector<std::string> fractions = toolkit().call_list({scroll_bar(), "get"});
    return {std::stod(fractions.at(0)), std::stod(fractions.at(1))};
}

std::string WindowView::search_text() const { return toolkit().call({search_box(), "get"}); }

std::string WindowView::sort_mode() const { return toolkit().call({sort_box(), "get"}); }

std::vector<std::string> WindowView::sort_modes() const { return toolkit().call_list({sort_box(), "cget", "-values"}); }

std::string WindowView::next_id_text() const { return toolkit().call({next_id_label(), "cget", "-text"}); }

std::optional<std::size_t> WindowView::current_entry() const { return app_.session_.current(); }

std::string WindowView::field(std::string_view key) const { return toolkit().call({field_widget(key), "get"}); }

FieldMark WindowView::field_mark(std::string_view key) const {
    const std::string style = toolkit().call({field_widget(key), "cget", "-style"});
    if (style == INVALID_FIELD_STYLE) return FieldMark::invalid;
    if (style == FILE_VALUE_FIELD_STYLE) return FieldMark::file_value;
    return FieldMark::none;
}

std::string WindowView::hint_text() const { return toolkit().call({hint_label(), "cget", "-text"}); }

std::string WindowView::drop_zone_text() const { return toolkit().call({drop_zone(), "cget", "-text"}); }

std::string WindowView::menu_widget(std::string_view menu) const {
    tk::Interp& tk = toolkit();
    const std::string bar = tk.call({".", "cget", "-menu"});
    const int last = tk::int_of(tk.call({bar, "index", "end"}));
    for (int i = 0; i <= last; ++i) {
        // The type is tested before the label, since a separator has no -label and asking for it
        // is an error. Tk's last index is inclusive, hence the <= in the loop.
        if (tk.call({bar, "type", i}) == "cascade" && tk.call({bar, "entrycget", i, "-label"}) == menu)
            return tk.call({bar, "entrycget", i, "-menu"});
    }
    throw std::out_of_range("no menu " + std::string(menu));
}

std::vector<MenuEntry> WindowView::menu(std::string_view menu) const {
    tk::Interp& tk = toolkit();
    const std::string widget = menu_widget(menu);
    const std::string end = tk.call({widget, "index", "end"});
    std::vector<MenuEntry> entries;
    // Tk answers "none" for the end of an empty menu, which is no number to loop up to.
    if (end == "none") return entries;
    for (int i = 0; i <= tk::int_of(end); ++i) {
        if (tk.call({widget, "type", i}) == "separator") {
            // A separator becomes a default entry, so positions in the result match Tk's menu
            // indices.
            entries.push_back({});
            continue;
        }
        // Any state but "disabled" counts as enabled, so the entry under the pointer, whose state
        // is "active", does too.
        entries.push_back({tk.call({widget, "entrycget", i, "-label"}), tk.call({widget, "entrycget", i, "-accelerator"}),
                           tk.call({widget, "entrycget", i, "-state"}) != "disabled"});
    }
    return entries;
}

MenuEntry WindowView::menu_entry(std::string_view menu_label, std::string_view label) const {
    for (const MenuEntry& entry : menu(menu_label)) {
        // A label may carry a detail after a colon and a space: "Undo" finds "Undo: title" but not
        // "Undo all". The first match in menu order is returned.
        if (entry.label == label || entry.label.starts_with(std::string(label) + ": ")) return entry;
    }
    throw std::out_of_range("no entry " + std::string(label) + " in menu " + std::string(menu_label));
}

std::optional<std::string> WindowView::tooltip_window(std::string_view widget) const {
    // The suffix must match the window path that TooltipHelper::show builds, as must ".text" in
    // tooltip_text.
    const std::string window = std::string(widget) + ".tooltip";
    if (toolkit().call({"winfo", "exists", window}) != "1") return std::nullopt;
    return window;
}

std::optional<std::string> WindowView::tooltip_text(std::string_view widget) const {
    const std::optional<std::string> window = tooltip_window(widget);
    if (!window) return std::nullopt;
    return toolkit().call({*window + ".text", "cget", "-text"});
}

std::vector<std::string> WindowView::other_windows() const {
    tk::Interp& tk = toolkit();
    std::vector<std::string> found;
    std::vector<std::string> pending = {"."};
    while (!pending.empty()) {
        const std::string widget = pending.front();
        pending.erase(pending.begin());
        // A toplevel is its own `winfo toplevel`. Menus pass that test as well and are left out by
        // class, and withdrawn windows by the viewable test.
        if (widget != "." && tk.call({"winfo", "toplevel", widget}) == widget &&
            tk.call({"winfo", "class", widget}) != "Menu" && tk.call({"winfo", "viewable", widget}) == "1") {
            found.push_back(widget);
        }
        const std::vector<std::string> children = tk.call_list({"winfo", "children", widget});
        // Children go to the front of the queue, so a widget's whole subtree comes before its next
        // sibling. They are visited even if the widget itself was not listed, which finds windows
        // nested in others.
        pending.insert(pending.begin(), children.begin(), children.end());
    }
    return found;
}

std::vector<std::string> WindowView::widgets() const {
    tk::Interp& tk = toolkit();
    // The children of `widget` that lie inside the main window: a menu and another window
    // are toplevels of their own.
    const auto inner_children = [&](const std::string& widget) {
        std::vector<std::string> children;
        for (const std::string& child : tk.call_list({"winfo", "children", widget})) {
            // Dropping a toplevel here also keeps everything inside it out of the result, as the
            // walk does not enter it.
            if (tk.call({"winfo", "toplevel", child}) != child) children.push_back(child);
        }
        return children;
    };
    std::vector<std::string> found;
    // Starts from the children, so "." itself is not in the result.
    std::vector<std::string> pending = inner_children(".");
    while (!pending.empty()) {
        found.push_back(pending.front());
        pending.erase(pending.begin());
        // Reads the path from found, because its place in pending has just been erased.
        const std::vector<std::string> children = inner_children(found.back());
        pending.insert(pending.begin(), children.begin(), children.end());
    }
    return found;
}

std::pair<int, int> WindowView::pointer_position() const {
    // Screen coordinates, as widget_at takes them. Tk reports -1 and -1 when the pointer is not on
    // the window's screen.
    const std::vector<std::string> xy = toolkit().call_list({"winfo", "pointerxy", "."});
    return {tk::int_of(xy.at(0)), tk::int_of(xy.at(1))};
}

// Tk returns an empty string when no window of this application contains the point.
std::string WindowView::widget_at(int x, int y) const { return toolkit().call({"winfo", "containing", x, y}); }

ScreenRect WindowView::place_of(std::string_view widget) const {
    tk::Interp& tk = toolkit();
    // rootx and rooty are screen coordinates. Width and height are 1 until the widget has been
    // laid out.
    const auto number = [&](const char* info) { return tk::int_of(tk.call({"winfo", info, widget})); };
    return {number("rootx"), number("rooty"), number("width"), number("height")};
}

// The reference is to the application's own model, so later edits show through it.
const editing::EditModel& WindowView::document() const { return app_.model_; }

std::optional<std::filesystem::path> WindowView::document_path() const { return app_.files_->json_path(); }

bool WindowView::drop_support() const { return app_.drops_.available(); }

std::string WindowView::field_widget(std::string_view key) const { return app_.form_->field(key); }
std::string WindowView::list_box() const { return app_.list_->list_box(); }
std::string WindowView::scroll_bar() const { return app_.list_->scroll_bar(); }
std::string WindowView::search_box() const { return app_.list_->search_box(); }
std::string WindowView::sort_box() const { return app_.list_->sort_box(); }
std::string WindowView::drop_zone() const { return app_.drop_zone_; }
std::string WindowView::hint_label() const { return app_.hint_label_; }
std::string WindowView::next_id_label() const { return app_.list_->next_id_label(); }
std::string WindowView::status_label() const { return app_.status_->widget(); }

std::string WindowView::button(std::string_view text) const {
    tk::Interp& tk = toolkit();
    std::vector<std::string> pending = {"."};
    while (!pending.empty()) {
        // Takes from the back, so later siblings are searched first, unlike in widgets(): of two
        // buttons with the same text, the one in the later sibling is returned. The walk also
        // enters other open windows.
        const std::string widget = pending.back();
        pending.pop_back();
        const std::string type = tk.call({"winfo", "class", widget});
        // The class is tested first because `cget -text` is an error on widgets without that
        // option, such as frames.
        if ((type == "TButton" || type == "Button") && tk.call({widget, "cget", "-text"}) == text) return widget;
        for (const std::string& child : tk.call_list({"winfo", "children", widget})) pending.push_back(child);
    }
    throw std::out_of_range("no button " + std::string(text));
}

std::string WindowView::problems_button() const { return app_.problems_->button(); }

std::string WindowView::problem_window() const { return app_.problems_->is_open() ? app_.problems_->window() : ""; }

std::string WindowView::problem_rows_widget() const { return app_.problems_->is_open() ? app_.problems_->rows_widget() : ""; }

std::vector<std::string> WindowView::problem_rows() const {
    std::vector<std::string> rows;
    if (!app_.problems_->is_open()) return rows;
    // "end-1c" leaves out the newline that Tk keeps at the end of every text widget.
    const std::string text = toolkit().call({problem_rows_widget(), "get", "1.0", "end-1c"});
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        // On the last row end is npos, and substr cuts the length to what is left: "a\nb" gives
        // "a", then "b". A closing newline adds no empty row.
        rows.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return rows;
}

std::string WindowView::review_window() const { return app_.review_->is_open() ? app_.review_->window() : ""; }

std::string WindowView::review_text() const {
    // The text widget goes with its window, so asking it after close would be a Tcl error.
    if (!app_.review_->is_open()) return "";
    return toolkit().call({app_.review_->text_widget(), "get", "1.0", "end-1c"});
}
