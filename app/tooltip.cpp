#include "app/tooltip.h"

#include <algorithm>
#include <vector>

#include "toolkit/fonts.h"

namespace {
// The tooltip starts this far right of its anchor point.
constexpr int OFFSET_X = 25;
// Space between the widget and the tooltip, which lies wholly below the widget (or above
// it at the bottom of the screen): a tooltip over the widget would sit under the
// resting pointer, take its clicks, and hide and show again as the pointer left and
// entered the widget.
constexpr int GAP_Y = 2;
// Inner spacing around the text.
constexpr int PAD_X = 5;
constexpr int PAD_Y = 2;
}  // namespace

void create_tooltip_font(tk::Interp& tk) {
    // Windows' Japanese UI families, newest first.
    // Without any of them Tk draws with a substitute family of its own.
    const std::string family =
        tk::available_font_family(tk, {"Yu Gothic UI", "Meiryo", "MS UI Gothic"}).value_or("Yu Gothic UI");
    tk.call({"font", "create", TOOLTIP_FONT, "-family", family, "-size", 9});
}

TooltipHelper::TooltipHelper(tk::Interp& tk, std::string widget_path, std::string tip_text)
    : widget(std::move(widget_path)), text(std::move(tip_text)), tk_(tk) {
    tk_.bind(widget, "<Enter>", [this](const auto&) { show(); });
    tk_.bind(widget, "<Leave>", [this](const auto&) { hide(); });
}

int TooltipHelper::anchor_x() {
    const std::string widget_class = tk_.call({"winfo", "class", widget});
    if (widget_class != "TEntry" && widget_class != "Entry") return 0;
    // Follow the insertion cursor, so the tip does not hide what is being typed.
    const std::vector<std::string> box = tk_.call_list({widget, "bbox", "insert"});
    return box.size() == 4 ? tk::int_of(box[0]) : 0;
}

std::pair<int, int> TooltipHelper::place_on_screen(int width, int height) {
    const int screen_width = tk::int_of(tk_.call({"winfo", "screenwidth", widget}));
    const int screen_height = tk::int_of(tk_.call({"winfo", "screenheight", widget}));
    const int top = tk::int_of(tk_.call({"winfo", "rooty", widget}));
    const int bottom = top + tk::int_of(tk_.call({"winfo", "height", widget}));
    const int x = tk::int_of(tk_.call({"winfo", "rootx", widget})) + anchor_x() + OFFSET_X;
    const int y = bottom + GAP_Y + height <= screen_height ? bottom + GAP_Y : top - GAP_Y - height;
    return {std::max(0, std::min(x, screen_width - width)), y};
}

void TooltipHelper::show() {
    if (shown()) return;
    const std::string window = widget + ".tooltip";
    tk_.call({"toplevel", window});
    tk_.call({"wm", "overrideredirect", window, 1});
    const std::string label = window + ".text";
    tk_.call({"label", label, "-text", text, "-justify", "left", "-background", "#ffffe0", "-relief", "solid",
              "-borderwidth", 1, "-font", TOOLTIP_FONT});
    tk_.call({"pack", label, "-ipadx", PAD_X, "-ipady", PAD_Y});
    const int width = tk::int_of(tk_.call({"winfo", "reqwidth", label})) + 2 * PAD_X;
    const int height = tk::int_of(tk_.call({"winfo", "reqheight", label})) + 2 * PAD_Y;
    const auto [x, y] = place_on_screen(width, height);
    std::string position = "+";
    position.append(std::to_string(x)).append("+").append(std::to_string(y));
    tk_.call({"wm", "geometry", window, position});
    tip = window;
}

void TooltipHelper::hide() {
    if (!shown()) return;
    tk_.call({"destroy", tip});
    tip.clear();
}
