/*
 * Builds a question window from ttk widgets, shows it over the main window and blocks in a nested
 * event loop until it is destroyed. The buttons, the keys and the close button share one closure,
 * which stores an index and destroys the window. That ends the wait, and the stored index is
 * returned.
 */
#include "toolkit/choice_dialog.h"

#include <memory>
#include <optional>

#include "toolkit/japanese_dialogs.h"

namespace tk {
namespace {
constexpr const char* DIALOG = ".choice";
}  // namespace

// Its message has room for a Japanese line of MESSAGE_LINE_CHARACTERS, as the message
// box's has.
std::size_t ask_choice_in_dialog(Interp& tk, const std::string& title, const std::string& message,
                                 const std::vector<std::string>& buttons, std::size_t default_button) {
    // Needs at least one button; with three, last is 2.
    const std::size_t last = buttons.size() - 1;
    // The registered callbacks stay in the Interp after this function returns, so they share
    // ownership of the answer instead of referring to a local variable.
    auto answer = std::make_shared<std::optional<std::size_t>>();
    const auto answer_with = [&tk, answer](std::size_t index) {
        *answer = index;
        tk.call({"destroy", DIALOG});
    };
    tk.call({"toplevel", DIALOG, "-class", "Dialog"});
    tk.call({"wm", "withdraw", DIALOG});
    tk.call({"wm", "title", DIALOG, title});
    tk.call({"wm", "transient", DIALOG, "."});
    tk.call({"wm", "protocol", DIALOG, "WM_DELETE_WINDOW", tk.command([=](const auto&) { answer_with(last); })});
    const std::string frame = std::string(DIALOG) + ".frame";
    tk.call({"ttk::frame", frame, "-padding", 12});
    tk.call({"pack", frame, "-fill", "both", "-expand", 1});
    const std::string text = std::string(DIALOG) + ".msg";
    tk.call({"ttk::label", text, "-text", message, "-font", "TkCaptionFont", "-justify", "left", "-wraplength",
             japanese_message_line_width(tk)});
    // The label and the button row are children of the toplevel, packed into the frame; made after
    // it, they stack above it and stay visible.
    tk.call({"pack", text, "-in", frame, "-side", "top", "-anchor", "w", "-pady", tk::Obj::list({0, 12})});
    const std::string row = std::string(DIALOG) + ".buttons";
    tk.call({"ttk::frame", row});
    tk.call({"pack", row, "-in", frame, "-side", "top", "-anchor", "e"});
    std::string focused;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const std::string button = row + ".button" + std::to_string(i);
        tk.call({"ttk::button", button, "-text", buttons[i], "-command", tk.command([=](const auto&) { answer_with(i); })});
        tk.call({"pack", button, "-side", "left", "-padx", 4});
        if (i == default_button) focused = button;
    }
    tk.bind(DIALOG, "<Key-Escape>", [=](const auto&) { answer_with(last); });
    // A ttk button reacts to the space bar by itself but not to Return, so the focused one is
    // invoked here.
    tk.bind(DIALOG, "<Key-Return>", [&tk](const auto&) {
        const std::string widget = tk.call({"focus"});
        if (!widget.empty() && tk.call({"winfo", "class", widget}) == "TButton") tk.call({widget, "invoke"});
    });
    tk.call({"::tk::PlaceWindow", DIALOG, "widget", "."});
    tk.call({"wm", "deiconify", DIALOG});
    // A grab needs a viewable window, so it comes after deiconify.
    tk.call({"grab", "set", DIALOG});
    if (!focused.empty()) tk.call({"focus", focused});
    tk.call({"tkwait", "window", DIALOG});
    // No index is stored when the window went some other way, such as together with the main
    // window.
    return answer->value_or(last);
}

}  // namespace tk
