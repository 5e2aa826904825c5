#pragma once
// A modal question with answers of the caller's words, drawn by Tk on every system (the
// Windows message box knows only its own buttons): the message, the answers as buttons,
// Return for the button that has the focus (the default one at first), Escape and the
// window's close button for the last answer, which stands for not going on.
#include <cstddef>
#include <string>
#include <vector>

#include "toolkit/interp.h"

namespace tk {

// Shows the question over the main window and waits for its answer, the event loop
// running meanwhile; the index of the answer.
std::size_t ask_choice_in_dialog(Interp& tk, const std::string& title, const std::string& message,
                                 const std::vector<std::string>& buttons, std::size_t default_button);

}  // namespace tk
