#pragma once
// Acts on the main window as its user does, through real Tk events: keys to the widget
// with the focus, presses of the pointer's first button at a widget's place, menu entries,
// files dropped. It finds what it acts on from the window (WindowView), never from
// coordinates measured on one machine.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/window_view.h"
#include "toolkit/interp.h"

class App;

class WindowDriver {
public:
    // Modifier bits of a key event's state, as Tk reports them.
    static constexpr int NO_MODIFIER = 0;
    static constexpr int SHIFT = 1;
    static constexpr int CONTROL = 4;
    static constexpr int SHIFT_AND_CONTROL = 5;
    // The state of a pointer event while the first button is held (Tk's Button1Mask):
    // "event generate" takes a crossing's modifiers only from -state.
    static constexpr int BUTTON_1_HELD = 256;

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
    // Lets Tk handle every pending event and draw what is pending.
    void update();
    // Lets Tk lay out and draw what is pending (its idle work), handling no event and no
    // timer, and waits until the display has taken the drawing.
    void draw_pending();
    // Runs `action` from the event loop `ms` milliseconds from now: how a test acts while
    // a modal dialog waits for its answer.
    void later(int ms, std::function<void()> action);

    // ---- keys ----
    // Gives `widget` the keyboard focus, as a click into it would.
    void focus(const std::string& widget);
    // A key press and release, sent to the widget with the focus.
    void press(std::string_view keysym, int state = NO_MODIFIER);
    // The same, after giving `widget` the focus.
    void press_in(const std::string& widget, std::string_view keysym, int state = NO_MODIFIER);
    // A key press and release queued for the widget with the focus, behind what is
    // pending, as the window system delivers them; then every event handled and the
    // display's drawing awaited: the whole of what a keystroke costs its user.
    void press_and_draw(std::string_view keysym, int state = NO_MODIFIER);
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
    // Selects the whole text of `widget`, a text field, as its select-all key does.
    void select_all(const std::string& widget);
    // Selects the whole text of `widget` and deletes it.
    void clear(const std::string& widget);
    // Moves the focus on, out of the field that has it (Tab), and lets the field hear of it.
    void leave_field();

    // ---- the window ----
    // The window manager's close button: runs the window's WM_DELETE_WINDOW handler.
    void close_window(const std::string& window = ".");
    // Gives the main window this size, or this place on the screen, as a user's drag of
    // its frame does.
    void resize_window(int width, int height);
    void move_window(int x, int y);

    // ---- pointer ----
    // A press and release of the first button at the middle of `widget`.
    void click(const std::string& widget);
    // The same at (`x`, `y`) in `widget`.
    void click_at(const std::string& widget, int x, int y);
    // The first button's press, motion while it is held, and release at (`x`, `y`) in
    // `widget`, one event each: the parts of a drag.
    void press_button_at(const std::string& widget, int x, int y);
    void drag_to(const std::string& widget, int x, int y);
    void release_button_at(const std::string& widget, int x, int y);
    // The pointer crossing into or out of `widget` at (`x`, `y`), with the first button
    // held or not.
    enum class Button1 { up, held };
    void pointer_enters(const std::string& widget, int x = 0, int y = 0, Button1 button = Button1::up);
    void pointer_leaves(const std::string& widget, int x = 0, int y = 0, Button1 button = Button1::up);
    // Moves the display's real pointer to (`x`, `y`) in `widget`, so that the crossing
    // events come from the window system, and lets them be handled.
    void move_pointer(const std::string& widget, int x, int y);
    // A turn of the mouse wheel over `widget` as Windows and macOS report it (a notch is
    // 120, away from the user negative), and as X11 does: presses of button 4 (up) or 5.
    void turn_wheel(const std::string& widget, int delta);
    void press_wheel_button(const std::string& widget, int button);
    // The list's scroll bar, as its arrows (rows), its trough (pages) and its slider
    // (a fraction of the whole list) move the list.
    void scroll_list_by_rows(int rows);
    void scroll_list_by_pages(int pages);
    void scroll_list_to(double fraction);
    // Scrolls the list with its scroll bar until row `row` of the whole list is in view,
    // then clicks it.
    void click_row(std::size_t row);
    // Scrolls the list with its scroll bar so that row `row` is at the top where it can be.
    void scroll_to_row(std::size_t row);
    // The height of the middle of held row `held` in the list box (0 is the first row in
    // view); throws std::out_of_range when the list box does not hold it.
    int middle_of_held_row(std::size_t held) const;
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
    // Time for the window system's crossing events after the pointer moved.
    static constexpr int POINTER_WAIT_MS = 150;

private:
    tk::Interp& tk() const { return view_.toolkit(); }
    // Where a key goes: the widget with the focus, else the main window.
    std::string focused_or_main_window();
    // Runs the list's scroll bar's command with `arguments`, as the scroll bar does.
    void run_scroll_bar_command(const std::vector<tk::Obj>& arguments);

    WindowView view_;
};
