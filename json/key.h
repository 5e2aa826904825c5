#pragma once
// Object keys, shared between the objects that use the same key.
//
// A document with a hundred thousand objects that all use the same few dozen keys would
// otherwise hold millions of copies of the same texts. The parser gives every member
// with the same key text one shared key, and copying a key or an object copies no text.
#include <string>
#include <string_view>

#include "json/shared.h"

namespace json {

class Key {
public:
    explicit Key(std::string_view text) : text_(std::string(text)) {}

    // Empty for a key that was moved from.
    std::string_view text() const {
        const std::string* text = text_.get();
        return text != nullptr ? std::string_view(*text) : std::string_view();
    }
    operator std::string_view() const { return text(); }

    friend bool operator==(const Key& a, const Key& b) { return a.text() == b.text(); }
    friend bool operator==(const Key& key, std::string_view text) { return key.text() == text; }

private:
    Shared<std::string> text_;
};

}  // namespace json
