#pragma once
// Choosing a font family among those the system has.
#include <initializer_list>
#include <string>
#include <string_view>

#include "toolkit/interp.h"

namespace tk {

// The first of `families` that the system has (compared without regard to ASCII case),
// else the first one: Tk then draws with a substitute family of its own.
std::string first_available_font_family(Interp& tk, std::initializer_list<std::string_view> families);

}  // namespace tk
