#include "editing/text_form.h"

#include <cmath>

#include "document/json_text.h"
#include "support/unicode_text.h"

namespace editing {
namespace {

constexpr char HEX_DIGITS[] = "0123456789abcdef";

void append_hex4(std::string& out, char32_t unit) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += HEX_DIGITS[(unit >> shift) & 0xF];
}

// A JSON string with the data file's escapes: non-ASCII text stays as it is, a lone
// surrogate becomes its \u escape.
void append_json_string(std::string& out, std::string_view text) {
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const char ch = text[i];
        const auto byte = static_cast<unsigned char>(ch);
        if (byte >= 0x80) {
            const support::Utf8Char c = support::decode_utf8_at(text, i, true);
            const std::size_t length = c.length == 0 ? 1 : c.length;
            if (c.length != 0 && c.code_point >= 0xD800 && c.code_point <= 0xDFFF)
                append_hex4(out, c.code_point);
            else
                out.append(text.substr(i, length));
            i += length;
            continue;
        }
        switch (ch) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (byte < 0x20)
                append_hex4(out, byte);
            else
                out += ch;
        }
        ++i;
    }
    out += '"';
}

// Arrays and objects are shown as one line of JSON; values inside them use JSON's own
// spellings (null, true, NaN) so that the line reads as the file would hold it.
void append_compact_json(std::string& out, const json::Value& value) {
    switch (value.kind()) {
    case json::Value::Kind::Null: out += "null"; return;
    case json::Value::Kind::Bool: out += value.as_bool() ? "true" : "false"; return;
    case json::Value::Kind::Double: {
        const double d = value.as_double();
        if (std::isnan(d))
            out += "NaN";
        else if (std::isinf(d))
            out += d > 0 ? "Infinity" : "-Infinity";
        else
            out += json::format_finite_double(d);
        return;
    }
    case json::Value::Kind::Integer: out += text_form(value); return;
    case json::Value::Kind::String: append_json_string(out, value.as_string()); return;
    case json::Value::Kind::Array: {
        out += '[';
        const char* separator = "";
        for (const json::Value& element : value.as_array()) {
            out += separator;
            append_compact_json(out, element);
            separator = ", ";
        }
        out += ']';
        return;
    }
    case json::Value::Kind::Object: {
        out += '{';
        const char* separator = "";
        for (const json::Member& member : value.as_object()) {
            out += separator;
            append_json_string(out, member.key);
            out += ": ";
            append_compact_json(out, member.value);
            separator = ", ";
        }
        out += '}';
        return;
    }
    }
}

}  // namespace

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
    case json::Value::Kind::String: return value.as_string();
    case json::Value::Kind::Array:
    case json::Value::Kind::Object: break;
    }
    std::string out;
    append_compact_json(out, value);
    return out;
}

std::string text_form_of_member(const json::Object& entry, std::string_view key) {
    const json::Value* value = entry.find(key);
    return value == nullptr ? std::string() : text_form(*value);
}

}  // namespace editing
