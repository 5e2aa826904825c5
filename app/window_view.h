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

class WindowView {
public:
    explicit WindowView(App& app) : app_(app) {}

    std::string title() const;
    std::string status() const;

    // Every row of the list, in order; the list box holds only those in view.
    std::vector<std::string> rows() const;
    // The rows the list box holds: those in view, and the one below them shown in part.
    std::vector<std::string> rows_in_view() const;
    std::size_t first_row_in_view() const;
    // Rows the list box shows whole.
    std::size_t visible_rows() const;
    std::optional<std::size_t> selected_row() const;
    std::string search_text() const;
    std::string sort_mode() const;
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
    // The text of the window "変更の確認", empty while it is closed.
    std::string review_text() const;
    std::string review_window() const;
    // The menu widget of the menu bar's cascade labelled `menu`; throws std::out_of_range.
    std::string menu_widget(std::string_view menu) const;

    tk::Interp& toolkit() const;

private:
    App& app_;
};
