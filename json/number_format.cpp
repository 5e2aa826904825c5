// Shortest round-trip text of a finite double, in plain or exponent notation.
#include <charconv>
#include <string>

#include "json/text.h"

namespace json {

std::string format_finite_double(double value) {
    // Scientific form "-d.ddde-XX" carries the shortest digits and the decimal exponent.
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = scientific.find('e');
    const std::size_t exponent_digits = e + 2;  // after the exponent's sign, which to_chars always writes
    int exponent = 0;
    std::from_chars(scientific.data() + exponent_digits, scientific.data() + scientific.size(), exponent);
    if (scientific[e + 1] == '-') exponent = -exponent;
    if (exponent < -4 || exponent > 15) return std::string(scientific);

    const bool negative = scientific.front() == '-';
    std::string digits;
    for (char c : scientific.substr(negative ? 1 : 0, e - (negative ? 1 : 0))) {
        if (c != '.') digits += c;
    }
    std::string text = negative ? "-" : "";
    if (exponent < 0) {
        text += "0.";
        text.append(static_cast<std::size_t>(-exponent - 1), '0');
        text += digits;
        return text;
    }
    const auto integer_digits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= integer_digits) {
        text += digits;
        text.append(integer_digits - digits.size(), '0');
        text += ".0";
    } else {
        text.append(digits, 0, integer_digits);
        text += '.';
        text.append(digits, integer_digits);
    }
    return text;
}

}  // namespace json
