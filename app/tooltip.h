#pragma once
// A pale yellow box explaining a widget while the pointer rests over it, shown below
// the widget and never over it.
#include <string>

#include "toolkit/interp.h"

// The named font of the tooltips' text.
inline constexpr const char* TOOLTIP_FONT = "TooltipFont";

// Creates TOOLTIP_FONT, once per interpreter before the first tooltip shows: "Yu Gothic UI"
// at 9 points, or the next Japanese family of Windows that the system has.
void create_tooltip_font(tk::Interp& tk);

class TooltipHelper {
public:
    // Binds pointer entry and exit of `widget`, replacing earlier bindings of those events.
    TooltipHelper(tk::Interp& tk, std::string widget, std::string text);

    void show();
    void hide();
    bool shown() const { return !tip.empty(); }

    const std::string widget;
    const std::string text;
    std::string tip;  // path of the tooltip window while one is shown

private:
    // Where the tooltip starts, in the widget's own x: at the insertion cursor of an entry
    // field, else at the widget's left edge.
    int anchor_x();
    // Top-left corner on the screen of a tooltip of the given size.
    std::pair<int, int> place_on_screen(int width, int height);

    tk::Interp& tk_;
};
