#pragma once
// Conversion between standard UTF-8 and Tcl's internal string form.
//
// This Tcl is built with TCL_UTF_MAX=3: it holds a character above U+FFFF as two
// separately encoded surrogates and U+0000 as the two bytes C0 80. Every text going
// into Tcl is put into that form, and every text read back is turned into standard
// UTF-8, so the rest of the program only ever sees standard UTF-8.
#include <string>
#include <string_view>

namespace tk {

std::string to_tcl_text(std::string_view utf8);
// False when `utf8` is already in Tcl's form: it holds neither U+0000 nor a character
// above U+FFFF, as most texts do.
bool differs_in_tcl(std::string_view utf8);
std::string from_tcl_text(std::string_view tcl_bytes);

}  // namespace tk
