// The user's actions on the main window, as Tk events.
#include "tests/window/window_driver.h"

#include <stdexcept>

#include "toolkit/interp.h"

namespace {
// The keysyms of the printable ASCII characters that are not letters or digits.
const char* punctuation_keysym(char c) {
    // Tk names these keys by word, so the character itself can't serve as the keysym. A null
    // result, as for a control character, tells type_into to insert the character as text.
    switch (c) {
        case ' ': return "space";
        case '!': return "exclam";
        case '"': return "quotedbl";
        case '#': return "numbersign";
        case '$': return "dollar";
        case '%': return "percent";
        case '&': return "ampersand";
        case '\'': return "apostrophe";
        case '(': return "parenleft";
        case ')': return "parenright";
        case '*': return "asterisk";
        case '+': return "plus";
        case ',': return "comma";
        case '-': return "minus";
        case '.': return "period";
        case '/': return "slash";
        case ':': return "colon";
        case ';': return "semicolon";
        case '<': return "less";
        case '=': return "equal";
        case '>': return "greater";
        case '?': return "question";
        case '@': return "at";
        case '[': return "bracketleft";
        case '\\': return "backslash";
        case ']': return "bracketright";
        case '^': return "asciicircum";
        case '_': return "underscore";
        case '`': return "grave";
        case '{': return "braceleft";
        case '|': return "bar";
        case '}': return "braceright";
        case '~': return "asciitilde";
        default: return nullptr;
    }
}

// These characters are their own keysyms. Plain ranges keep the answer independent of the locale
// and make the bytes of a multi-byte character fail.
bool is_letter_or_digit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The length in bytes of the UTF-8 character that starts with `lead`.
std::size_t character_length(unsigned char lead) {
    // Tested from the largest lead down, as each later bound also admits the earlier ones: 0xE3
    // gives 3 and 0xC3 gives 2. ASCII, and a stray continuation byte such as 0x80, gives 1, so a
    // caller's loop moves on in any case.
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}
}  // namespace

WindowDriver::WindowDriver(App& app) : view_(app) {}

void WindowDriver::wait(int ms) { tk().run_events_for(ms); }

void WindowDriver::wait_for_timers(int ms) {
    wait(ms);
    // Polls in steps of 20 ms, at most 1000 of them. Reaching the limit is no error here: the
    // method just returns, and a timer that keeps renewing itself uses up the whole limit.
    for (int waited = 0; tk().has_pending_timers() && waited < LONGEST_TIMER_WAIT_MS; waited += 20) wait(20);
}

void WindowDriver::update() { tk().call({"update"}); }

void WindowDriver::draw_pending() {
    tk().call({"update", "idletasks"});
    tk().await_window_system();
}

// The action runs after this call has returned, so whatever it captures by reference must still
// exist when the event loop gets to it.
void WindowDriver::later(int ms, std::function<void()> action) { tk().after(ms, std::move(action)); }

void WindowDriver::close_window(const std::string& window) {
    // Asked without a command, "wm protocol" returns the handler's script, which then runs at
    // global level as Tk would run it. With no handler set the script is empty and nothing
    // happens.
    tk().call({"uplevel", "#0", tk().call({"wm", "protocol", window, "WM_DELETE_WINDOW"})});
}

void WindowDriver::resize_window(int width, int height) {
    // A geometry of size alone, such as "800x600", leaves the window's place as it is.
    tk().call({"wm", "geometry", ".", std::to_string(width) + "x" + std::to_string(height)});
    update();
}

void WindowDriver::move_window(int x, int y) {
    // The plus sign stays in front of a negative number: x = -5 gives "+-5", five pixels beyond
    // the left edge, where "-5" would count from the right edge.
    tk().call({"wm", "geometry", ".", "+" + std::to_string(x) + "+" + std::to_string(y)});
    update();
}

// A widget that has the focus keeps it, as a click into it does: no focus-out and in.
void WindowDriver::focus(const std::string& widget) {
    if (tk().call({"focus"}) == widget) return;
    // Plain "focus" may wait until the application is active; -force takes the focus even from
    // another application. The update then lets focus bindings run before any key follows.
    tk().call({"focus", "-force", widget});
    update();
}

// A window that lost the focus to an earlier one (wine gives a window made after another
// was destroyed none) takes it first, as the user's click on it would give it: key events
// go to the focused window only.
std::string WindowDriver::focused_or_main_window() {
    const std::string widget = tk().call({"focus"});
    if (!widget.empty()) return widget;
    focus(".");
    return ".";
}

// The state comes first: the keysym adds Shift to it where the key needs Shift, as "!" does.
void WindowDriver::press(std::string_view keysym, int state) {
    const std::string widget = focused_or_main_window();
    // Without -when, Tk handles a generated event at once, so the key's bindings have run by the
    // time the call returns; drawing left to idle time has not.
    tk().call({"event", "generate", widget, "<KeyPress>", "-state", state, "-keysym", keysym});
    tk().call({"event", "generate", widget, "<KeyRelease>", "-state", state, "-keysym", keysym});
}

void WindowDriver::press_and_draw(std::string_view keysym, int state) {
    const std::string widget = focused_or_main_window();
    // "-when tail" puts both events behind those already queued, so nothing happens until the
    // queue is run below.
    tk().call({"event", "generate", widget, "<KeyPress>", "-state", state, "-keysym", keysym, "-when", "tail"});
    tk().call({"event", "generate", widget, "<KeyRelease>", "-state", state, "-keysym", keysym, "-when", "tail"});
    tk().run_pending_events();
    tk().await_window_system();
}

void WindowDriver::press_in(const std::string& widget, std::string_view keysym, int state) {
    focus(widget);
    press(keysym, state);
}

void WindowDriver::type_into(const std::string& widget, std::string_view text) {
    focus(widget);
    // Getting the focus this way does not move the insertion cursor, so End puts it behind the
    // existing text.
    press("End");
    // Steps by whole UTF-8 characters. For "a!é" the index goes 0, 1, 2, 4: key "a", key "exclam",
    // then the two bytes of "é" inserted together.
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        const std::size_t length = character_length(static_cast<unsigned char>(c));
        if (length == 1 && is_letter_or_digit(c)) {
            press(std::string(1, c));
        } else if (const char* keysym = length == 1 ? punctuation_keysym(c) : nullptr) {
            press(keysym);
        } else {
            // The first "insert" is the widget's subcommand, the second the index of its cursor.
            // Single bytes without a keysym come here too.
            tk().call({widget, "insert", "insert", text.substr(i, length)});
        }
        i += length;
    }
}

void WindowDriver::type(std::string_view key, std::string_view text) { type_into(view_.field_widget(key), text); }

void WindowDriver::select_all(const std::string& widget) {
    focus(widget);
    tk().call({"event", "generate", widget, "<<SelectAll>>"});
}

void WindowDriver::clear(const std::string& widget) {
    select_all(widget);
    press("Delete");
}

void WindowDriver::leave_field() {
    press("Tab");
    // Tab has moved the focus by now; the update delivers the events that follow from it.
    update();
}

void WindowDriver::replace(std::string_view key, std::string_view text) {
    const std::string widget = view_.field_widget(key);
    // An empty field is not cleared, so it sees no select-all and no Delete that its bindings
    // could react to.
    if (!tk().call({widget, "get"}).empty()) clear(widget);
    type_into(widget, text);
}

void WindowDriver::click_at(const std::string& widget, int x, int y) {
    tk().call({"event", "generate", widget, "<ButtonPress-1>", "-x", x, "-y", y});
    tk().call({"event", "generate", widget, "<ButtonRelease-1>", "-x", x, "-y", y});
    update();
}

void WindowDriver::click(const std::string& widget) {
    // A widget not yet laid out reports a size of 1 by 1, which would put the click in its corner.
    update();
    const int width = tk::int_of(tk().call({"winfo", "width", widget}));
    const int height = tk::int_of(tk().call({"winfo", "height", widget}));
    click_at(widget, width / 2, height / 2);
}

// Unlike click_at, the parts of a drag run no update, so a test can look at the state between
// them.
void WindowDriver::press_button_at(const std::string& widget, int x, int y) {
    tk().call({"event", "generate", widget, "<ButtonPress-1>", "-x", x, "-y", y});
}

void WindowDriver::drag_to(const std::string& widget, int x, int y) {
    tk().call({"event", "generate", widget, "<B1-Motion>", "-x", x, "-y", y});
}

void WindowDriver::release_button_at(const std::string& widget, int x, int y) {
    tk().call({"event", "generate", widget, "<ButtonRelease-1>", "-x", x, "-y", y});
}

void WindowDriver::pointer_enters(const std::string& widget, int x, int y, Button1 button) {
    tk().call({"event", "generate", widget, "<Enter>", "-x", x, "-y", y, "-state",
               button == Button1::held ? BUTTON_1_HELD : NO_MODIFIER});
}

void WindowDriver::pointer_leaves(const std::string& widget, int x, int y, Button1 button) {
    tk().call({"event", "generate", widget, "<Leave>", "-x", x, "-y", y, "-state",
               button == Button1::held ? BUTTON_1_HELD : NO_MODIFIER});
}

void WindowDriver::move_pointer(const std::string& widget, int x, int y) {
    // Warping moves the real pointer; the crossing events come back from the window system later,
    // hence the wait.
    tk().call({"event", "generate", widget, "<Motion>", "-warp", 1, "-x", x, "-y", y});
    wait(POINTER_WAIT_MS);
}

void WindowDriver::turn_wheel(const std::string& widget, int delta) {
    tk().call({"event", "generate", widget, "<MouseWheel>", "-delta", delta});
}

void WindowDriver::press_wheel_button(const std::string& widget, int button) {
    tk().call({"event", "generate", widget, "<Button-" + std::to_string(button) + ">"});
}

void WindowDriver::run_scroll_bar_command(const std::vector<tk::Obj>& arguments) {
    std::vector<tk::Obj> command = {tk().call({view_.scroll_bar(), "cget", "-command"})};
    command.insert(command.end(), arguments.begin(), arguments.end());
    // The command and its arguments become the elements of one list, so each argument reaches the
    // command as a single word.
    tk().call({"uplevel", "#0", tk::Obj::list(command)});
    update();
}

void WindowDriver::scroll_list_by_rows(int rows) { run_scroll_bar_command({"scroll", rows, "units"}); }

void WindowDriver::scroll_list_by_pages(int pages) { run_scroll_bar_command({"scroll", pages, "pages"}); }

void WindowDriver::scroll_list_to(double fraction) { run_scroll_bar_command({"moveto", fraction}); }

int WindowDriver::middle_of_held_row(std::size_t held) const {
    const std::vector<std::string> box =
        tk().call_list({view_.list_box(), "bbox", static_cast<std::int64_t>(held)});
    // "bbox" gives x, y, width and height, or nothing for a row out of view. With y = 40 and
    // height 21 the middle is 40 + 10 = 50.
    if (box.size() != 4) throw std::out_of_range("the list box does not show row " + std::to_string(held));
    return std::stoi(box[1]) + std::stoi(box[3]) / 2;
}

void WindowDriver::scroll_to_row(std::size_t row) {
    const std::size_t rows = view_.rows().size();
    // An empty list has nowhere to scroll, and the fraction below would divide by zero.
    if (rows == 0) return;
    // The fraction of the list above the view: row 30 of 120 gives 0.25.
    scroll_list_to(static_cast<double>(row) / static_cast<double>(rows));
}

void WindowDriver::click_row(std::size_t row) {
    update();
    const std::size_t first = view_.first_row_in_view();
    // The first test guards the unsigned subtraction in the second. With first row 10 and 20
    // visible, rows 10 to 29 are in view, and row 30 scrolls because 30 - 10 >= 20.
    if (row < first || row - first >= view_.visible_rows()) scroll_to_row(row);
    // The first row is read again, since scrolling may have changed it and may not bring the row
    // to the top: if the list stops at row 80, row 95 is held row 15.
    const std::size_t held = row - view_.first_row_in_view();
    click_at(view_.list_box(), 5, middle_of_held_row(held));
}

void WindowDriver::click_button(std::string_view text) {
    const std::string button = view_.button(text);
    // Focus moves first, so a field being edited hears that it lost it before the command runs.
    // "invoke" does nothing on a disabled button.
    focus(button);
    tk().call({button, "invoke"});
}

void WindowDriver::choose_menu(std::string_view menu, std::string_view label) {
    const std::string widget = view_.menu_widget(menu);
    const std::vector<MenuEntry> entries = view_.menu(menu);
    // The position in the vector is used as the menu's own index, so view_.menu must list every
    // entry in order, separators included. The first match wins: "Sort" takes "Sort: title" but
    // not "Sorting".
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].label == label || entries[i].label.starts_with(std::string(label) + ": ")) {
            tk().call({widget, "invoke", static_cast<std::int64_t>(i)});
            return;
        }
    }
    throw std::out_of_range("no entry " + std::string(label) + " in menu " + std::string(menu));
}

void WindowDriver::search(std::string_view text) {
    const std::string box = view_.search_box();
    if (!tk().call({box, "get"}).empty()) clear(box);
    type_into(box, text);
}

void WindowDriver::choose_sort_mode(std::string_view mode) {
    const std::string box = view_.sort_box();
    focus(box);
    tk().call({box, "set", mode});
    // Setting a combobox from a script does not raise this event, so it is sent by hand for the
    // bindings to notice the choice.
    tk().call({"event", "generate", box, "<<ComboboxSelected>>"});
}

void WindowDriver::choose_problem_row(std::size_t row) {
    const std::string rows = view_.problem_rows_widget();
    if (rows.empty()) throw std::runtime_error("the problem list is not open");
    update();
    // A text widget counts lines from 1 and columns from 0, so row 0 is "1.0".
    const std::string line = std::to_string(row + 1) + ".0";
    // "bbox" answers only for a character on screen, so the line is scrolled into view and laid
    // out first.
    tk().call({rows, "see", line});
    update();
    const std::vector<std::string> box = tk().call_list({rows, "bbox", line});
    if (box.size() != 4) throw std::out_of_range("the problem list does not show row " + std::to_string(row));
    click_at(rows, std::stoi(box[0]) + 2, std::stoi(box[1]) + std::stoi(box[3]) / 2);
    press("Return");
}

// tkdnd runs a drop target's <<Drop>> binding with %D replaced by the dropped paths, a
// Tcl list, as one word.
void WindowDriver::drop_files(const std::string& widget, const std::vector<std::string>& paths) {
    const std::string script = tk().call({"bind", widget, "<<Drop>>"});
    if (script.empty()) throw std::runtime_error(widget + " takes no drop");
    std::vector<tk::Obj> elements(paths.begin(), paths.end());
    const tk::Obj data = tk::Obj::list(elements);
    // The path list is wrapped in a further list to quote it as one word: for "/a b" and "/c", a
    // script "drop %D" becomes "drop {{/a b} /c}". Only %D is replaced; other % fields stay as
    // they are.
    const std::string command = tk().call({"string", "map", tk::Obj::list({"%D", tk::Obj::list({data})}), script});
    tk().call({"uplevel", "#0", command});
}
