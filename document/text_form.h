#pragma once
// How a stored value becomes text where it is shown, searched or sorted as text.
#include <string>

#include "json/value.h"

namespace document {

// A text unchanged; integers in decimal; doubles with the shortest round-trip digits
// ("2.0", "1e-05", "1e+16", "nan", "inf", "-inf"); "True", "False", "None"; arrays and
// objects in a compact one-line JSON form.
std::string text_form(const json::Value& value);

// text_form of entry[key], or the empty text when the entry has no such key.
std::string text_form_of_member(const json::Object& entry, std::string_view key);

}  // namespace document
