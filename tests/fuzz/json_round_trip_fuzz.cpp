// The JSON reader on any bytes: a value or a DecodeError/ParseError, and whatever parses
// is written, read again and written again to the same text and an equal value.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "json/text.h"

namespace {

// Structural equality in which NaN equals NaN, and 0.0 differs from -0.0: the writer
// must keep both apart. Members must also keep their order.
bool same(const json::Value& a, const json::Value& b) {
    if (a.is_double() && b.is_double()) {
        const double x = a.as_double(), y = b.as_double();
        if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && std::isnan(y);
        return x == y && std::signbit(x) == std::signbit(y);
    }
    if (a.is_array() && b.is_array()) {
        const json::Array &x = a.as_array(), &y = b.as_array();
        if (x.size() != y.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i) {
            if (!same(x[i], y[i])) return false;
        }
        return true;
    }
    if (a.is_object() && b.is_object()) {
        const json::Object &x = a.as_object(), &y = b.as_object();
        if (x.size() != y.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i) {
            if (x.key(i) != y.key(i) || !same(x.value(i), y.value(i))) return false;
        }
        return true;
    }
    return a == b;  // the other kinds, and different kinds
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = bytes_of(data, size);
    json::Value value;
    try {
        json::check_utf8(text);
        value = json::parse(text);
    } catch (const json::DecodeError&) {
        return 0;
    } catch (const json::ParseError&) {
        return 0;
    }
    for (const int indent_step : {4, 2}) {
        const std::string written = json::serialize(value, indent_step);
        const json::Value read_again = json::parse(written);
        FUZZ_CHECK(same(read_again, value));
        FUZZ_CHECK(json::serialize(read_again, indent_step) == written);
    }
    return 0;
}
