#pragma once
// Tk's own dialogs in Japanese, whatever the system's locale: the message box and the
// file dialogs that Tk draws itself (on X11; Windows shows its native ones, which speak
// the system's language and ignore all of this).
#include "toolkit/interp.h"

namespace tk {

// A Japanese question or summary line of up to this many characters stays on one line in
// Tk's message box; a longer line (an error's text, a path) wraps at its spaces, and a
// word longer than the whole line is broken where it reaches the edge.
inline constexpr int MESSAGE_LINE_CHARACTERS = 40;

// Files Japanese translations of every text that Tk's message box and file dialogs look
// up in the message catalog, under Tk's namespace, and makes Japanese the catalog's
// locale. Throws TclError when Tk's message catalog is missing.
void use_japanese_dialogs(Interp& interp);

// Gives the text of every message box shown from now on (also those of the file dialogs)
// room for MESSAGE_LINE_CHARACTERS full-width characters on one line. It measures the
// message box's font, which takes tens of milliseconds the first time, when the font's
// Japanese characters are loaded: worth it just before a dialog, not at start.
void make_room_for_japanese_lines(Interp& interp);

// The width, in pixels, of a line of MESSAGE_LINE_CHARACTERS full-width characters in the
// message box's font.
std::string japanese_message_line_width(Interp& interp);

}  // namespace tk
