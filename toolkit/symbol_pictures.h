#pragma once
// Pictures of characters above U+FFFF, for a toolkit that cannot draw them.
#include <vector>

namespace tk {

struct SymbolPicture {
    char32_t symbol;
    int height;                // in pixels
    const char* png_base64;    // the character, then a gap as wide as a space
};

// Every picture, each character at several heights (toolkit/symbol_pictures.cpp,
// written by scripts/generate_symbol_pictures).
const std::vector<SymbolPicture>& symbol_pictures();

}  // namespace tk
