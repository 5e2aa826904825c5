/*
 * Keeps a button that shows the number of problems and, while it is open, a window with one text
 * line per problem. Both draw on one ProblemList, checked in full at construction and then brought
 * up to date from each change the model reports; the resulting update says which lines to redraw.
 * Clicks and arrow keys end in select(), and a double click or Return passes the selected
 * problem's entry and key to the callback. An empty window_ means closed, and the text widget may
 * be touched only while it is not empty.
 */
#include "app/problems_window.h"

#include <algorithm>

namespace {
constexpr const char* WINDOW = ".problems";
constexpr const char* CHOSEN_TAG = "chosen";
// Where the columns start, in pixels: song_id, title, key, what is wrong.
constexpr int TITLE_TAB = 90;
// The title column is 330 - 90 = 240 pixels wide. Text that runs past its tab stop would push the
// following cells to a later stop.
constexpr int KEY_TAB = 330;
constexpr int TEXT_TAB = 450;
// A title longer than this is cut in its column, so that the next column stays in place.
constexpr std::size_t TITLE_CHARACTERS = 16;

// Counts UTF-8 characters, not bytes: a byte of the form 10xxxxxx continues the character before
// it. "あいう" cut to 2 characters stops at byte 6 of 9 and gives "あい…", never half a character.
std::string cut(const std::string& text, std::size_t characters) {
    std::size_t at = 0;
    for (std::size_t count = 0; at < text.size() && count < characters; ++count) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    }
    // Text of exactly `characters` characters ends the loop at its end and comes back whole,
    // without the ellipsis.
    return at < text.size() ? text.substr(0, at) + "…" : text;
}

// Tk counts text lines from 1 and columns from 0, so row 0 starts at "1.0".
std::string line_index(std::size_t row) { return std::to_string(row + 1) + ".0"; }
}  // namespace

ProblemsWindow::ProblemsWindow(tk::Interp& tk, const editing::EditModel& model, std::string button)
    : tk_(tk), model_(model), button_(std::move(button)) {
    // count() reads the checked list, so the check comes before the button's first text.
    problems_.check(model_.entries());
    button_text_ = editing::problem_button_text(count());
    tk_.call({"ttk::button", button_, "-text", button_text_, "-command", tk_.command([this](const auto&) { open(); })});
    model.listen([this](const editing::ModelEvent& event) { follow(event); });
}

void ProblemsWindow::follow(const editing::ModelEvent& event) {
    if (!event.change) return;
    // Runs even while the window is closed, so that the button's count stays right and open() can
    // draw from a current list.
    const editing::ProblemRowsUpdate update = problems_.follow(*event.change, model_.entries());
    if (update.empty()) return;
    update_button();
    if (is_open()) draw(update);
}

void ProblemsWindow::update_button() {
    const std::string text = editing::problem_button_text(count());
    // One change may solve a problem and cause another; the count is then the same and Tk need not
    // be called.
    if (text == button_text_) return;
    button_text_ = text;
    tk_.call({button_, "configure", "-text", text});
}

void ProblemsWindow::open() {
    if (is_open()) {
        tk_.call({"raise", window_});
        tk_.call({"focus", rows_});
        return;
    }
    build_window();
    draw_all();
    tk_.call({"focus", rows_});
}

// The rows are the lines of a read-only text widget: it keeps a hundred thousand lines as
// cheaply as a few, changes a line in place, and lines its columns up by tab stops.
void ProblemsWindow::build_window() {
    window_ = WINDOW;
    tk_.call({"toplevel", window_});
    tk_.call({"wm", "title", window_, "問題の一覧"});
    tk_.call({"wm", "transient", window_, "."});
    tk_.call({"wm", "geometry", window_, "900x420"});
    // Closing has to go through close(): Tk's default would destroy the window but leave window_
    // set, and the next update would draw into a missing widget.
    tk_.call({"wm", "protocol", window_, "WM_DELETE_WINDOW", tk_.command([this](const auto&) { close(); })});
    heading_ = window_ + ".heading";
    tk_.call({"ttk::label", heading_, "-anchor", "w"});
    tk_.call({"pack", heading_, "-side", "top", "-fill", "x", "-padx", 8, "-pady", 4});
    const std::string hint = window_ + ".hint";
    tk_.call({"ttk::label", hint, "-text", "ダブルクリックか Enter でその曲の項目に移ります", "-foreground", "#666"});
    tk_.call({"pack", hint, "-side", "bottom", "-fill", "x", "-padx", 8, "-pady", 4});
    rows_ = window_ + ".rows";
    const std::string scroll = window_ + ".scroll";
    // A disabled text widget refuses insertions from the program too, so the drawing methods
    // switch it to normal and back.
    tk_.call({"text", rows_, "-wrap", "none", "-cursor", "arrow", "-tabs",
              tk::Obj::list({TITLE_TAB, KEY_TAB, TEXT_TAB}), "-yscrollcommand", tk::Obj::list({scroll, "set"}),
              "-state", "disabled", "-takefocus", 1, "-insertwidth", 0});
    tk_.call({"ttk::scrollbar", scroll, "-orient", "vertical", "-command", tk::Obj::list({rows_, "yview"})});
    tk_.call({"pack", scroll, "-side", "right", "-fill", "y"});
    tk_.call({"pack", rows_, "-side", "left", "-fill", "both", "-expand", 1});
    tk_.call({rows_, "tag", "configure", CHOSEN_TAG, "-background", "#cce0ff"});

    // The text widget's own bindings would select and edit text; these choose rows.
    tk_.call({"bindtags", rows_, tk::Obj::list({rows_, window_, "all"})});
    // %x and %y are pixels within the widget. A click below the last row gives no row and clears
    // the selection.
    tk_.bind(rows_, "<ButtonPress-1>", [this](const auto& args) {
        tk_.call({"focus", rows_});
        select(row_at(tk::int_of(args.at(0)), tk::int_of(args.at(1))));
    }, {"%x", "%y"});
    // The first press of the double click has already selected the row under the pointer.
    tk_.bind(rows_, "<Double-ButtonPress-1>", [this](const auto&) { go_to_selected(); });
    tk_.bind(rows_, "<Key-Return>", [this](const auto&) { go_to_selected(); });
    tk_.bind(rows_, "<Key-Up>", [this](const auto&) { move_selection(-1); });
    tk_.bind(rows_, "<Key-Down>", [this](const auto&) { move_selection(1); });
    tk_.bind(rows_, "<MouseWheel>", [this](const auto& args) {
        // A wheel step of 120 gives -120 / 40 = -3, three lines up.
        tk_.call({rows_, "yview", "scroll", -tk::int_of(args.at(0)) / 40, "units"});
    }, {"%D"});
    if (tk_.call({"tk", "windowingsystem"}) == "x11") {
        tk_.bind(rows_, "<Button-4>", [this](const auto&) { tk_.call({rows_, "yview", "scroll", -5, "units"}); });
        tk_.bind(rows_, "<Button-5>", [this](const auto&) { tk_.call({rows_, "yview", "scroll", 5, "units"}); });
    }
}

void ProblemsWindow::close() {
    tk_.call({"destroy", window_});
    window_.clear();
    selected_.reset();
}

// The closing newline makes each row exactly one line, which the line arithmetic in draw() and
// select() relies on. It also leaves an empty line after the last row.
std::string ProblemsWindow::row_line(std::size_t row) const {
    const editing::ProblemCells cells = problems_.cells(row, model_.entries());
    return cells.song_id + "\t" + cut(cells.title, TITLE_CHARACTERS) + "\t" + cells.key + "\t" + cells.text + "\n";
}

// Joins the rows first, so that a long list costs one insertion rather than one per row.
void ProblemsWindow::draw_all() {
    std::string all;
    for (std::size_t row = 0; row < count(); ++row) all += row_line(row);
    tk_.call({rows_, "configure", "-state", "normal"});
    tk_.call({rows_, "delete", "1.0", "end"});
    tk_.call({rows_, "insert", "1.0", all});
    tk_.call({rows_, "configure", "-state", "disabled"});
    selected_.reset();
    select(count() > 0 ? std::optional<std::size_t>(0) : std::nullopt);
    update_heading();
}

void ProblemsWindow::draw(const editing::ProblemRowsUpdate& update) {
    if (update.all) {
        draw_all();
        return;
    }
    tk_.call({rows_, "configure", "-state", "normal"});
    for (const editing::RowSplice& splice : update.splices) {
        // A splice at 4 with 2 removed and 1 inserted deletes from "5.0" to "7.0" and puts row 4's
        // new text at "5.0". The deletion works on the text as earlier splices left it, while
        // row_line reads the finished list, so splice.at must fit both.
        tk_.call({rows_, "delete", line_index(splice.at), line_index(splice.at + splice.removed)});
        std::string lines;
        for (std::size_t row = splice.at; row < splice.at + splice.inserted; ++row) lines += row_line(row);
        tk_.call({rows_, "insert", line_index(splice.at), lines});
    }
    tk_.call({rows_, "configure", "-state", "disabled"});
    // The selection is kept by position, not by problem: with row 7 selected and 5 rows left, it
    // moves to row 4.
    if (selected_ && *selected_ >= count()) selected_ = count() > 0 ? std::optional(count() - 1) : std::nullopt;
    const std::optional<std::size_t> keep = selected_;
    selected_.reset();
    // Selecting again puts the highlight back on lines that were replaced.
    select(keep);
    update_heading();
}

void ProblemsWindow::update_heading() {
    tk_.call({heading_, "configure", "-text",
              count() == 0 ? std::string("問題はありません") : "問題 " + std::to_string(count()) + " 件"});
}

void ProblemsWindow::select(std::optional<std::size_t> row) {
    tk_.call({rows_, "tag", "remove", CHOSEN_TAG, "1.0", "end"});
    selected_ = row && *row < count() ? row : std::nullopt;
    if (!selected_) return;
    // The tag runs to the start of the next line and so covers the newline, which carries the
    // background to the widget's right edge.
    tk_.call({rows_, "tag", "add", CHOSEN_TAG, line_index(*selected_), line_index(*selected_ + 1)});
    tk_.call({rows_, "see", line_index(*selected_)});
}

void ProblemsWindow::move_selection(int by) {
    if (count() == 0) return;
    const std::size_t from = selected_.value_or(0);
    if (by < 0) {
        // The index is unsigned, so 0 - 1 would wrap to a huge number; the selection stops at
        // either end.
        select(from > 0 ? from - 1 : 0);
    } else {
        select(std::min(from + 1, count() - 1));
    }
}

std::optional<std::size_t> ProblemsWindow::row_at(int x, int y) {
    std::string at = "@";
    at += std::to_string(x);
    at += ',';
    at += std::to_string(y);
    const std::string index = tk_.call({rows_, "index", at});
    const std::size_t line = std::stoul(index.substr(0, index.find('.')));
    if (line == 0 || line > count()) return std::nullopt;
    return line - 1;
}

void ProblemsWindow::go_to_selected() {
    if (!selected_ || !go_to_) return;
    // select() and draw() keep selected_ below count(), so the index needs no check here.
    const editing::Problem& problem = problems_.rows()[*selected_];
    go_to_(problem.entry_index, std::string(problem.key));
}
