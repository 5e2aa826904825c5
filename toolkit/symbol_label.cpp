// Label texts with a leading symbol, shown as a picture where the toolkit cannot draw it.
#include "toolkit/symbol_label.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "json/utf8.h"
#include "toolkit/symbol_pictures.h"

namespace tk {
namespace {

// The character above U+FFFF that `text` begins with, when a space or the end follows it.
std::optional<char32_t> leading_symbol(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const json::Utf8Char first = json::decode_utf8_at(text, 0, false);
    if (first.length == 0 || first.code_point <= 0xFFFF) return std::nullopt;
    if (text.size() > first.length && text[first.length] != ' ') return std::nullopt;
    return first.code_point;
}

// The picture of `symbol` whose height is nearest `height`, if there is one.
const SymbolPicture* nearest_picture(char32_t symbol, int height) {
    const SymbolPicture* best = nullptr;
    for (const SymbolPicture& picture : symbol_pictures()) {
        if (picture.symbol != symbol) continue;
        if (!best || std::abs(picture.height - height) < std::abs(best->height - height)) best = &picture;
    }
    return best;
}

// The width of one character of a label's -width, as Tk counts it: on Windows the mean
// width of the alphabet (tkWinButton.c, with its letters as they stand there), elsewhere
// the width of "0".
int character_width(Interp& tk, const std::string& font) {
    if (tk.call({"tk", "windowingsystem"}) != "win32") return int_of(tk.call({"font", "measure", font, "0"}));
    const int alphabet = int_of(
        tk.call({"font", "measure", font, "abcdefghijklmnopqurstuvwzyABCDEFGHIJKLMNOPQURSTUVWZY"}));
    return (alphabet + 26) / 52;
}

}  // namespace

bool draws_characters_above_ffff(Interp& tk) { return tk.call({"tk", "windowingsystem"}) != "win32"; }

void set_label_text(Interp& tk, const std::string& label, std::string_view text) {
    if (draws_characters_above_ffff(tk)) {
        tk.call({label, "configure", "-text", text});
    } else {
        show_text_with_symbol_picture(tk, label, text);
    }
}

// The glyph of a symbol reaches from the top of the font's letters to below its baseline,
// so the picture is chosen by the ascent and half the descent. With an image, Tk reads a
// label's -width and -height in pixels: the characters and lines are turned into pixels
// as Tk measures them for text (character_width and the line height of the font), once,
// while the label shows no picture yet, and widened where the picture and the longest
// line of the rest would not fit.
void show_text_with_symbol_picture(Interp& tk, const std::string& label, std::string_view text) {
    const std::optional<char32_t> symbol = leading_symbol(text);
    const std::string font = tk.call({label, "cget", "-font"});
    const int glyph_height = int_of(tk.call({"font", "metrics", font, "-ascent"})) +
                             int_of(tk.call({"font", "metrics", font, "-descent"})) / 2;
    const SymbolPicture* picture = symbol ? nearest_picture(*symbol, glyph_height) : nullptr;
    if (!picture) {
        tk.call({label, "configure", "-text", text});
        return;
    }
    const std::string image = "symbol_picture_" + std::to_string(static_cast<std::uint32_t>(picture->symbol)) + "_" +
                              std::to_string(picture->height);
    tk.call({"image", "create", "photo", image, "-format", "png", "-data", picture->png_base64});
    const std::string_view rest = text.size() > 5 ? text.substr(5) : std::string_view();
    if (tk.call({label, "cget", "-image"}).empty()) {
        const int width = int_of(tk.call({label, "cget", "-width"}));
        const int height = int_of(tk.call({label, "cget", "-height"}));
        const int char_width = character_width(tk, font);
        const int line_height = int_of(tk.call({"font", "metrics", font, "-linespace"}));
        int widest_line = 0;
        for (const std::string& line : tk.call_list({"split", rest, "\n"})) {
            widest_line = std::max(widest_line, int_of(tk.call({"font", "measure", font, line})));
        }
        const int needed = int_of(tk.call({"image", "width", image})) + widest_line;
        tk.call({label, "configure", "-width", width > 0 ? std::max(width * char_width, needed) : 0, "-height",
                 height * line_height});
    }
    tk.call({label, "configure", "-image", image, "-compound", "left", "-text", rest});
}

}  // namespace tk
