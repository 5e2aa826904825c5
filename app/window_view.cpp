// The window as its user sees it, read from the widgets and from what the parts show.
#include "app/window_view.h"

#include <stdexcept>

#include "app/app.h"

namespace {
constexpr const char* INVALID_FIELD_STYLE = "Invalid.TEntry";
constexpr const char* FILE_VALUE_FIELD_STYLE = "FileValue.TEntry";
}  // namespace

tk::Interp& WindowView::toolkit() const { return app_.tk_; }

std::string WindowView::title() const { return toolkit().call({"wm", "title", "."}); }

std::string WindowView::status() const {
    // The label shows its text variable's value.
    return toolkit().call({"set", toolkit().call({status_label(), "cget", "-textvariable"})});
}

std::vector<std::string> WindowView::rows() const { return app_.list_->row_texts(); }

std::vector<std::string> WindowView::rows_in_view() const { return toolkit().call_list({list_box(), "get", 0, "end"}); }

std::size_t WindowView::first_row_in_view() const { return app_.list_->first_row_in_view(); }

std::size_t WindowView::visible_rows() const { return app_.list_->visible_rows(); }

std::optional<std::size_t> WindowView::selected_row() const { return app_.list_->selected_row(); }

std::string WindowView::search_text() const { return toolkit().call({search_box(), "get"}); }

std::string WindowView::sort_mode() const { return toolkit().call({sort_box(), "get"}); }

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
    if (end == "none") return entries;
    for (int i = 0; i <= tk::int_of(end); ++i) {
        if (tk.call({widget, "type", i}) == "separator") {
            entries.push_back({});
            continue;
        }
        entries.push_back({tk.call({widget, "entrycget", i, "-label"}), tk.call({widget, "entrycget", i, "-accelerator"}),
                           tk.call({widget, "entrycget", i, "-state"}) != "disabled"});
    }
    return entries;
}

MenuEntry WindowView::menu_entry(std::string_view menu_label, std::string_view label) const {
    for (const MenuEntry& entry : menu(menu_label)) {
        if (entry.label == label || entry.label.starts_with(std::string(label) + ": ")) return entry;
    }
    throw std::out_of_range("no entry " + std::string(label) + " in menu " + std::string(menu_label));
}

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
        const std::string widget = pending.back();
        pending.pop_back();
        const std::string type = tk.call({"winfo", "class", widget});
        if ((type == "TButton" || type == "Button") && tk.call({widget, "cget", "-text"}) == text) return widget;
        for (const std::string& child : tk.call_list({"winfo", "children", widget})) pending.push_back(child);
    }
    throw std::out_of_range("no button " + std::string(text));
}

std::string WindowView::problems_button() const { return app_.problems_->button(); }

std::string WindowView::problem_rows_widget() const { return app_.problems_->is_open() ? app_.problems_->rows_widget() : ""; }

std::vector<std::string> WindowView::problem_rows() const {
    std::vector<std::string> rows;
    if (!app_.problems_->is_open()) return rows;
    const std::string text = toolkit().call({problem_rows_widget(), "get", "1.0", "end-1c"});
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        rows.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return rows;
}

std::string WindowView::review_window() const { return app_.review_->is_open() ? app_.review_->window() : ""; }

std::string WindowView::review_text() const {
    if (!app_.review_->is_open()) return "";
    return toolkit().call({app_.review_->text_widget(), "get", "1.0", "end-1c"});
}
