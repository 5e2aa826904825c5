#pragma once
// Choosing a font family among those the system has.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/interp.h"

namespace tk {

// The first of `families` that the system has (compared without regard to ASCII case);
// none when it has none of them.
std::optional<std::string> available_font_family(Interp& tk, std::initializer_list<std::string_view> families);

}  // namespace tk
