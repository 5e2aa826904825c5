#pragma once
// What the main window shows, read as its user sees it: the title, the status line, the
// list, the form, the menus. Tests and benchmarks look at the window only through this,
// and act on it only through real events (tests/window/window_driver.h), so that the
// window's parts can change inside without a test noticing.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editing/edit_model.h"

class App;

namespace tk {
class Interp;
}  // namespace tk

// One entry of a menu: a command, or a separator (empty label, disabled).
struct MenuEntry {
    std::string label;
    std::string accelerator;
    bool enabled = false;
    bool operator==(const MenuEntry&) const = default;
};

// How a form field is marked: not at all, as holding typed text that cannot be committed,
// or as showing a value from the file that warns (a value the form would refuse, a song id
// that other songs share).
enum class FieldMark { none, invalid, file_value };

// Where a widget lies on the screen, in pixels.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int centre_x() const { return x + width / 2; }
    int centre_y() const { return y + height / 2; }
    bool contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

class WindowView {
public:
    explicit WindowView(App& app) : app_(app) {}

    // Whether the main window is still there (closing destroys it).
    bool is_open() const;
    std::string title() const;
    std::string status() const;
    // The cursor the window shows while it is busy (its pointer input held); none while
    // it is not.
    std::optional<std::string> busy_cursor() const;
    // The widget with the keyboard focus; empty when no widget of the program has it.
    std::string focus() const;

    // Every row of the list, in order; the list box holds only those in view.
    std::vector<std::string> rows() const;
    // The rows the list box holds: those in view, and the one below them shown in part.
    std::vector<std::string> rows_in_view() const;
    std::size_t first_row_in_view() const;
    // Rows the list box shows whole.
    std::size_t visible_rows() const;
    std::optional<std::size_t> selected_row() const;
    // The row that the list box itself shows selected, counted from the first row in view.
    std::optional<std::size_t> selected_row_in_view() const;
    // The part of the whole list that the scroll bar's slider stands for, as fractions.
    std::pair<double, double> scroll_bar_slider() const;
    std::string search_text() const;
    std::string sort_mode() const;
    // The modes the sort box offers, in order.
    std::vector<std::string> sort_modes() const;
    std::string next_id_text() const;

    // The entry of the document that the form shows, if any.
    std::optional<std::size_t> current_entry() const;
    std::string field(std::string_view key) const;
    FieldMark field_mark(std::string_view key) const;
    std::string hint_text() const;
    std::string drop_zone_text() const;

    // The entries of the menu bar's cascade labelled `menu`, such as "編集".
    std::vector<MenuEntry> menu(std::string_view menu) const;
    // The entry of `menu` whose label is `label` or begins with `label` and ": ".
    MenuEntry menu_entry(std::string_view menu, std::string_view label) const;

    // The tooltip window shown for `widget`, and its text, while one is shown.
    std::optional<std::string> tooltip_window(std::string_view widget) const;
    std::optional<std::string> tooltip_text(std::string_view widget) const;
    // Every window of the program shown besides the main window (tooltips, the toolkit's
    // dialogs), in the order of the widget tree.
    std::vector<std::string> other_windows() const;
    // Every widget of the main window, in the order of the widget tree; the menus and the
    // other windows are left out.
    std::vector<std::string> widgets() const;
    ScreenRect place_of(std::string_view widget) const;
    // Where the display's pointer is, and the program's widget there (empty when none).
    std::pair<int, int> pointer_position() const;
    std::string widget_at(int x, int y) const;

    // The document as the window holds it, and the file it belongs to.
    const editing::EditModel& document() const;
    std::optional<std::filesystem::path> document_path() const;
    // Whether drag and drop could be loaded.
    bool drop_support() const;

    // The widgets a user acts on, by Tk path name.
    std::string field_widget(std::string_view key) const;
    std::string list_box() const;
    std::string scroll_bar() const;
    std::string search_box() const;
    std::string sort_box() const;
    std::string drop_zone() const;
    std::string hint_label() const;
    std::string next_id_label() const;
    std::string status_label() const;
    // The button that shows `text`, such as "新規楽曲追加"; throws std::out_of_range.
    std::string button(std::string_view text) const;
    // The problem count's button beside the next-id label.
    std::string problems_button() const;
    // The rows of the window "問題の一覧" (song_id, title, key, what is wrong, separated by
    // tabs), and its widget of rows; none while it is closed.
    std::vector<std::string> problem_rows() const;
    std::string problem_rows_widget() const;
    std::string problem_window() const;
    // The text of the window "変更の確認", empty while it is closed.
    std::string review_text() const;
    std::string review_window() const;
    // The menu widget of the menu bar's cascade labelled `menu`; throws std::out_of_range.
    std::string menu_widget(std::string_view menu) const;

    tk::Interp& toolkit() const;

private:
    App& app_;
};
