#pragma once
// Rules of the entry form: its fields, the integer rule, collecting and merging.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "json/value.h"

namespace editing {

struct FormField {
    std::string_view key;
    int width;        // in characters
    bool numeric;     // commits on focus-out (member of NUM_FIELDS)
};

// The 20 fields in form order: ten entry fields, then the ten levels.
extern const FormField FORM_FIELDS[20];
inline constexpr std::size_t FIRST_LEVEL_FIELD = 10;

bool is_numeric_field(std::string_view key);  // NUM_FIELDS membership

// A commit that cannot be made; the message is logged as the commit's error, and `key`
// names the field whose text caused it, so that the form can point at that field.
class FormError : public std::runtime_error {
public:
    FormError(std::string_view field_key, const std::string& message)
        : std::runtime_error(message), key(field_key) {}
    std::string key;
};

// The integer rule: trimmed text, empty gives `fallback`; otherwise a whole number of any
// size (a JSON integer) or FormError "{key} は整数で入力してください".
json::Value int_or(std::string_view key, std::string_view text, std::int64_t fallback);

// Whether a number read by the integer rule is a level the form accepts: 0 to 99.
bool in_level_range(const json::Value& number);

// A full 46-key entry from the form's texts (`field_text(key)` gives a field's text),
// with the fixed values for the keys the form does not show. Throws FormError.
json::Object collect_form(const std::function<std::string(std::string_view key)>& field_text);

// The stored entry's keys and values in their order, then every known key set to the
// collected value (existing keys keep their place, missing ones are appended).
json::Object merge_preserve_unknown(const json::Object& old, const json::Object& new_clean);

// The text a field shows for an entry: the text form of its value, or of the default
// (levels default to 0) when the entry lacks the key.
std::string field_text_for(const json::Object& entry, std::string_view key);

}  // namespace editing
