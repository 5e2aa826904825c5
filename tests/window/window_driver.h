#pragma once
// Acts on the main window as its user does, through real Tk events: keys to the widget
// with the focus, presses of the pointer's first button at a widget's place, menu entries,
// files dropped. It finds what it acts on from the window (WindowView), never from
// coordinates measured on one machine.
#include <string>
#include <string_view>
#include <vector>

#include "app/window_view.h"

class App;

class WindowDriver {
public:
    // Modifier bits of a key event's state, as Tk reports them.
    static constexpr int NO_MODIFIER = 0;
    static constexpr int SHIFT = 1;
    static constexpr int CONTROL = 4;
    static constexpr int SHIFT_AND_CONTROL = 5;

    explicit WindowDriver(App& app);

    WindowView view() const { return view_; }

    // ---- time ----
    // Handles events and timers for about `ms` milliseconds.
    void wait(int ms);
    // Waits `ms`, then as long as the program's timers are still pending: a busy machine
    // (wine on two loaded cores) runs them late.
    void wait_for_timers(int ms);
    // Lets the start-up completion run (200 ms after the layout).
    void wait_for_startup() { wait_for_timers(STARTUP_WAIT_MS); }
    // Lets the list's deferred first-row selection (100 ms) fire.
    void settle() { wait_for_timers(SETTLE_WAIT_MS); }
    // Lets Tk draw what is pending.
    void update();

    // ---- keys ----
    // Gives `widget` the keyboard focus, as a click into it would.
    void focus(const std::string& widget);
    // A key press and release, sent to the widget with the focus.
    void press(std::string_view keysym, int state = NO_MODIFIER);
    // The same, after giving `widget` the focus.
    void press_in(const std::string& widget, std::string_view keysym, int state = NO_MODIFIER);
    void undo() { press("z", CONTROL); }
    void redo() { press("y", CONTROL); }
    void save() { press("s", CONTROL); }
    // Types `text` at the end of `widget`, a text field, one character at a time: ASCII
    // letters, digits and punctuation as key events, other characters as an input method
    // commits them (inserted at the cursor, one change each).
    void type_into(const std::string& widget, std::string_view text);
    // The same into the form field of `key`.
    void type(std::string_view key, std::string_view text);
    // Selects the whole text of the form field of `key` and types `text` over it; an
    // empty `text` deletes it.
    void replace(std::string_view key, std::string_view text);
    // Selects the whole text of `widget` and deletes it.
    void clear(const std::string& widget);
    // Moves the focus on, out of the field that has it (Tab).
    void leave_field() { press("Tab"); }

    // ---- pointer ----
    // A press and release of the first button at the middle of `widget`.
    void click(const std::string& widget);
    // The same at (`x`, `y`) in `widget`.
    void click_at(const std::string& widget, int x, int y);
    // Scrolls the list with its scroll bar until row `row` of the whole list is in view,
    // then clicks it.
    void click_row(std::size_t row);
    // Scrolls the list with its scroll bar so that row `row` is at the top where it can be.
    void scroll_to_row(std::size_t row);
    // Clicks the button that shows `text`.
    void click_button(std::string_view text);
    // Chooses the entry of `menu` whose label is `label` or begins with `label` and ": ".
    void choose_menu(std::string_view menu, std::string_view label);
    // Types `text` into the search box in place of what it holds.
    void search(std::string_view text);
    // Chooses `mode` in the sort box.
    void choose_sort_mode(std::string_view mode);

    // Chooses row `row` of the window "問題の一覧" as a user does: a click on it, then Return.
    void choose_problem_row(std::size_t row);

    // ---- drops ----
    // Drops `paths` onto `widget` (the drop zone, the hint label, the list) as tkdnd
    // delivers a drop: the paths as one text in Tcl's list syntax.
    void drop_files(const std::string& widget, const std::vector<std::string>& paths);

    // Generous beside the timers' delays, so that a busy machine does not fail a test.
    static constexpr int STARTUP_WAIT_MS = 400;
    static constexpr int SETTLE_WAIT_MS = 250;
    static constexpr int LONGEST_TIMER_WAIT_MS = 20000;

private:
    tk::Interp& tk() const { return view_.toolkit(); }
    // The height of the middle of held row `held` in the list box.
    int middle_of_held_row(std::size_t held) const;

    App& app_;
    WindowView view_;
};
