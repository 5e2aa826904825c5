/*
 * Asks Tk for the installed font families and tries the wanted names in the caller's order, so
 * earlier names win.
 */
#include "toolkit/fonts.h"

#include <algorithm>
#include <vector>

namespace tk {
namespace {

// Bytes outside A to Z must match exactly, and so must the lengths: "arial" equals "Arial" but not
// "Arial Black".
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

std::optional<std::string> available_font_family(Interp& tk, std::initializer_list<std::string_view> families) {
    const std::vector<std::string> installed = tk.call_list({"font", "families"});
    for (std::string_view family : families) {
        const bool found = std::any_of(installed.begin(), installed.end(),
                                       [&](const std::string& name) { return equal_ignoring_ascii_case(name, family); });
        // The caller's spelling is returned, not the system's.
        if (found) return std::string(family);
    }
    return std::nullopt;
}

}  // namespace tk
