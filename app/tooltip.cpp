#include "app/tooltip.h"

#include <vector>

#include "toolkit/fonts.h"

namespace {
constexpr int OFFSET_X = 25;
constexpr int OFFSET_Y = 20;

int to_int(const std::string& text) { return text.empty() ? 0 : std::stoi(text); }
}  // namespace

void create_tooltip_font(tk::Interp& tk) {
    // Windows' Japanese UI families, newest first.
    const std::string family = tk::first_available_font_family(tk, {"Yu Gothic UI", "Meiryo", "MS UI Gothic"});
    tk.call({"font", "create", TOOLTIP_FONT, "-family", family, "-size", 9});
}

TooltipHelper::TooltipHelper(tk::Interp& tk, std::string widget_path, std::string tip_text)
    : widget(std::move(widget_path)), text(std::move(tip_text)), tk_(tk) {
    tk_.bind(widget, "<Enter>", [this](const auto&) { show(); });
    tk_.bind(widget, "<Leave>", [this](const auto&) { hide(); });
}

std::pair<int, int> TooltipHelper::anchor_on_screen() {
    int x = 0;
    int y = 0;
    const std::string widget_class = tk_.call({"winfo", "class", widget});
    if (widget_class == "TEntry" || widget_class == "Entry") {
        // Follow the insertion cursor, so the tip does not hide what is being typed.
        const std::vector<std::string> box = tk_.call_list({widget, "bbox", "insert"});
        if (box.size() == 4) {
            x = to_int(box[0]);
            y = to_int(box[1]);
        }
    }
    x += to_int(tk_.call({"winfo", "rootx", widget})) + OFFSET_X;
    y += to_int(tk_.call({"winfo", "rooty", widget})) + OFFSET_Y;
    return {x, y};
}

void TooltipHelper::show() {
    if (shown()) return;
    const auto [x, y] = anchor_on_screen();
    const std::string window = widget + ".tooltip";
    tk_.call({"toplevel", window});
    tk_.call({"wm", "overrideredirect", window, 1});
    tk_.call({"wm", "geometry", window, "+" + std::to_string(x) + "+" + std::to_string(y)});
    const std::string label = window + ".text";
    tk_.call({"label", label, "-text", text, "-justify", "left", "-background", "#ffffe0", "-relief", "solid",
              "-borderwidth", 1, "-font", TOOLTIP_FONT});
    tk_.call({"pack", label, "-ipadx", 5, "-ipady", 2});
    tip = window;
}

void TooltipHelper::hide() {
    if (!shown()) return;
    tk_.call({"destroy", tip});
    tip.clear();
}
