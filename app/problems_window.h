#pragma once
// The problem list of the document: the button beside the next-id label that counts the
// problems ("問題 3"), and the window "問題の一覧" that lists them, one row each (song_id,
// title, key, what is wrong). Both follow every change of the document as it happens; a
// double click or Return on a row goes to that song and field.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editing/edit_model.h"
#include "editing/problem_list.h"
#include "toolkit/interp.h"

class ProblemsWindow {
public:
    // Creates the button `button`, which opens the window.
    ProblemsWindow(tk::Interp& tk, const editing::EditModel& model, std::string button);
    ProblemsWindow(const ProblemsWindow&) = delete;
    ProblemsWindow& operator=(const ProblemsWindow&) = delete;

    // Hears of a row chosen: the song of entry `entry`, and the field `key` (empty when the
    // problem is of no one field the form shows).
    void on_go_to(std::function<void(std::size_t entry, const std::string& key)> go_to) { go_to_ = std::move(go_to); }

    const std::string& button() const { return button_; }
    // "問題の一覧": opens the window, or raises it when it is open.
    void open();
    bool is_open() const { return !window_.empty(); }
    // The window's widgets while it is open: the toplevel, and the text of its rows.
    const std::string& window() const { return window_; }
    const std::string& rows_widget() const { return rows_; }
    // The row that a double click or Return goes to.
    std::optional<std::size_t> selected_row() const { return selected_; }
    std::size_t count() const { return problems_.rows().size(); }

private:
    void follow(const editing::ModelEvent& event);
    void update_button();
    void build_window();
    void close();
    // The text of row `row`: its cells separated by tabs.
    std::string row_line(std::size_t row) const;
    void draw_all();
    void draw(const editing::ProblemRowsUpdate& update);
    void update_heading();
    void select(std::optional<std::size_t> row);
    void move_selection(int by);
    void go_to_selected();
    std::optional<std::size_t> row_at(int x, int y);

    tk::Interp& tk_;
    const editing::EditModel& model_;
    std::string button_;
    editing::ProblemList problems_;
    std::function<void(std::size_t, const std::string&)> go_to_;
    std::string button_text_;
    // While the window is open.
    std::string window_, heading_, rows_;
    std::optional<std::size_t> selected_;
};
