// How a stored value becomes text where it is shown, searched or sorted as text.
#include "document/text_form.h"

#include <cmath>

#include "json/text.h"

namespace document {

std::string text_form(const json::Value& value) {
    switch (value.kind()) {
    case json::Value::Kind::Null: return "None";
    case json::Value::Kind::Bool: return value.as_bool() ? "True" : "False";
    case json::Value::Kind::Integer:
        return value.is_int64() ? std::to_string(value.as_int64()) : value.as_big_integer().digits;
    case json::Value::Kind::Double: {
        const double d = value.as_double();
        if (std::isnan(d)) return "nan";
        if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
        return json::format_finite_double(d);
    }
    case json::Value::Kind::String: return std::string(value.as_string());
    case json::Value::Kind::Array:
    case json::Value::Kind::Object: break;
    }
    // Arrays and objects read as the file holds them, on one line.
    return json::serialize_one_line(value);
}

std::string text_form_of_member(const json::Object& entry, std::string_view key) {
    const json::Value* value = entry.find(key);
    return value == nullptr ? std::string() : text_form(*value);
}

}  // namespace document
