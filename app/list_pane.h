#pragma once
// The list pane: the song list, the search and sort boxes above it, and the next-id label
// under the form. It owns the rows (which songs the search keeps, in the order of the sort
// mode), the selected row, the view of a list box that holds only the rows in view, and
// the label's text; it follows the edit model, so every change of the document or of its
// unsaved marks is on the rows at once, and a change never moves the rows under the user:
// only a search, a sort mode or a new document rebuilds them from the top.
//
// The list box measures the width of every row it is given, which for a large list costs
// far more than the rest of a rebuild; so the pane keeps the whole list, the selected row
// and the view, and does what Tk's own list box bindings would do, across all rows.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "document/song_id.h"
#include "editing/edit_model.h"
#include "editing/list_rules.h"
#include "editing/list_view.h"
#include "toolkit/interp.h"
#include "toolkit/text_value.h"

class ListPane {
public:
    // Where the pane's widgets go: the frame of the list and its scroll bar, the top bar
    // (sort box and search box go into it, in that order, each after its label), and the
    // path of the next-id label.
    struct Places {
        std::string list_frame;
        std::string top_bar;
        std::string next_id_label;
    };
    ListPane(tk::Interp& tk, const editing::EditModel& model, const Places& places);
    ListPane(const ListPane&) = delete;
    ListPane& operator=(const ListPane&) = delete;

    // The user chose the row of `entry` (a click, a key, a drag, the first-row selection):
    // `chooser` answers whether the form went there; when not, the selection goes back to
    // where it was.
    void on_choose(std::function<bool(std::size_t entry)> chooser) { chooser_ = std::move(chooser); }

    // ---- what it shows ----
    std::size_t row_count() const { return rows_.size(); }
    // "{song_id}  {title}", and the unsaved mark when the song's id is among the marks.
    std::string row_text(std::size_t row);
    std::vector<std::string> row_texts();
    std::optional<std::size_t> selected_row() const { return selected_row_; }
    std::optional<std::size_t> selected_entry() const;
    std::size_t first_row_in_view() const { return view_.first(); }
    std::size_t visible_rows() const { return view_.visible_rows(); }
    // The row of entry `entry`, none when the search hides it.
    std::optional<std::size_t> row_of(std::size_t entry) const;
    bool is_listed(std::size_t entry) const { return row_of(entry).has_value(); }
    std::string search_text() const { return search_.get(); }
    std::string sort_mode() const { return sort_mode_.get(); }

    const std::string& list_box() const { return list_box_; }
    const std::string& scroll_bar() const { return scroll_bar_; }
    const std::string& search_box() const { return search_box_; }
    const std::string& sort_box() const { return sort_box_; }
    const std::string& next_id_label() const { return next_id_label_; }

    // ---- what the commands ask ----
    // Rebuilds the rows from the search and the sort mode: no row selected, the view at
    // the top, and 100 ms later the first row chosen (refresh_list), unless told not to.
    void refresh_list(bool choose_first_row = true);
    // Empties the search box, so that every song is listed; the selected song stays
    // selected, and nothing is chosen.
    void clear_search();
    // Marks the row of `entry` selected, without choosing it, and scrolls it into view;
    // no row is selected for none or for a song the search hides.
    void show_entry(std::optional<std::size_t> entry);
    // Chooses row `row`, or the last row when the list is shorter, as a click does.
    void choose_row(std::size_t row);
    // Ctrl+Z and Ctrl+Y in the search box: what was typed there is taken back, or typed
    // again. False when there is nothing of it to take back or bring again.
    bool undo_search();
    bool redo_search();
    // Whether entry `entry` shares its song id with another entry.
    bool shares_song_id(std::size_t entry);
    // How many song ids more than one entry has.
    std::size_t shared_song_id_count() { return cache_.shared_song_id_count(model_.entries()); }
    document::SongId next_free_song_id();

private:
    void build(const Places& places);
    void bind_list_events();
    void follow(const editing::ModelEvent& event);
    std::vector<std::size_t> filtered_and_sorted();
    void set_rows(std::vector<std::size_t> rows);
    void update_next_id_label();
    // Works out what a search needs of every entry while the event loop has nothing else
    // to do, a few milliseconds at a time, so that no keystroke waits for all of it.
    void prepare_search_later();
    void prepare_search_for_a_while();
    void search_changed();
    void set_search_quietly(const std::string& text);
    bool step_search(std::vector<std::string>& from, std::vector<std::string>& to);

    // ---- the list box (list_pane_view.cpp) ----
    // Puts the rows in view into the list box, marks the selected one when it is among
    // them, and sets the scroll bar.
    void draw();
    void update_scroll_bar();
    // The scroll bar's command: "moveto fraction", or "scroll n units|pages".
    void scroll(const std::vector<std::string>& args);
    void scroll_by(std::int64_t rows);
    void show_row(std::size_t row);
    void fit_view();
    std::optional<std::size_t> row_at(int y);
    void click(int y);
    void drag_in(int y);
    // A drag that left the list box above or below it at height `y`: the list scrolls a
    // row at a time, and the selection follows, until the pointer comes back or the button
    // is released.
    void drag_out(int y);
    void end_scan();
    void scan();
    void wheel(int delta);
    void press_key(editing::ListKey key);
    // Moves the selection to `row` for a key or a drag: the current song's row is only
    // marked selected, not chosen again, which would fill the form anew.
    void move_selection_to(std::size_t row);
    void set_selected_row(std::optional<std::size_t> row);
    // Chooses `row`: marked selected, and the chooser asked; the selection goes back when
    // it says no. Nothing is chosen for none or a row the list does not have.
    void choose(std::optional<std::size_t> row);
    void choose_first_row_later();

    tk::Interp& tk_;
    const editing::EditModel& model_;
    tk::TextValue sort_mode_;
    tk::TextValue search_;
    std::string list_box_, scroll_bar_, search_box_, sort_box_, next_id_label_;
    std::function<bool(std::size_t)> chooser_;

    // What the list keeps of each entry until it changes: the facts of the rules.
    editing::EntryListCache cache_;
    // Entries before this one have what a search needs worked out.
    std::size_t search_prepared_up_to_ = 0;
    bool search_preparation_scheduled_ = false;
    // The search box's own history, for Ctrl+Z and Ctrl+Y there.
    std::vector<std::string> search_undo_, search_redo_;
    std::string search_shown_;
    bool setting_search_ = false;
    bool keeping_place_ = false;

    // The entry index of each row.
    std::vector<std::size_t> rows_;
    // The rows the list box holds, as they were handed to it.
    std::vector<std::string> rows_in_list_box_;
    editing::ListView view_;
    std::optional<std::size_t> selected_row_;
    // The song the form went to at the last choice (or that a command showed).
    std::optional<std::size_t> chosen_entry_;
    // The row the keys move from when no row is selected: the last one selected.
    std::size_t active_row_ = 0;
    // The row a drag with the pointer last selected, so that it asks only once per row.
    std::optional<std::size_t> dragged_row_;
    // The pointer's height while a drag is outside the list box, and whether the next
    // step of its scrolling is scheduled.
    std::optional<int> drag_outside_y_;
    bool scan_scheduled_ = false;
    // The list box's row height and the space around its rows, in pixels.
    int row_height_ = 1;
    int inset_ = 0;
    std::string next_id_text_;
};
