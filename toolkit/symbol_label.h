#pragma once
// Label texts that begin with a character above U+FFFF, such as a symbol, on a toolkit
// that cannot draw such characters.
#include <string>
#include <string_view>

#include "toolkit/interp.h"

namespace tk {

// Whether the toolkit draws characters above U+FFFF. Tk 8.6 on Windows (windowing
// system win32) hands them to the font code as two surrogate halves, which no font draws.
bool draws_characters_above_ffff(Interp& tk);

// Sets the text of the classic label `label`, whose -width and -height count characters
// and lines. Where the toolkit cannot draw characters above U+FFFF, the text is shown
// by show_text_with_symbol_picture.
void set_label_text(Interp& tk, const std::string& label, std::string_view text);

// Shows a text that begins with a character above U+FFFF and a space as a picture of
// that character (toolkit/symbol_pictures.h) left of the rest of the text, the picture's
// height suiting the label's font; the label keeps the size in pixels that its
// characters and lines give, or is as wide as the picture and the rest need. A text without such a beginning, or with a character that
// has no picture, is set as it is.
void show_text_with_symbol_picture(Interp& tk, const std::string& label, std::string_view text);

}  // namespace tk
