#include "support/unicode_text.h"
#include "json/utf8.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <limits>

namespace support {
namespace {

bool is_surrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

char ascii_lower(char ch) { return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch; }


// Lower-cases one run of well-formed text without surrogates through ICU's root-locale
// full mapping, which applies the final-sigma rule within the run.
void append_icu_lower(std::u16string_view run, std::string_view original, std::string& out) {
    std::u16string lowered(run.size() + 16, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = u_strToLower(lowered.data(), static_cast<int32_t>(lowered.size()), run.data(),
                                  static_cast<int32_t>(run.size()), "", &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        lowered.resize(static_cast<std::size_t>(length));
        status = U_ZERO_ERROR;
        length = u_strToLower(lowered.data(), length, run.data(), static_cast<int32_t>(run.size()), "",
                              &status);
    }
    if (U_FAILURE(status)) {
        out.append(original);  // ICU cannot fail on well-formed input short of memory; keep the text
        return;
    }
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U16_NEXT(lowered.data(), i, length, c);
        json::append_utf8(out, static_cast<char32_t>(c));
    }
}

// The general path: the text is cut at bytes that are not UTF-8 and at lone surrogates,
// which are copied unchanged; each well-formed run between them goes through ICU. A cut
// behaves like a character that is neither cased nor case-ignorable, so the final-sigma
// context ends there, as it would at such a character.
void append_lower_case_with_icu(std::string_view text, std::string& out) {
    std::u16string run;
    std::size_t run_start = 0;
    const auto flush = [&](std::size_t run_end) {
        if (!run.empty()) append_icu_lower(run, text.substr(run_start, run_end - run_start), out);
        run.clear();
    };
    for (std::size_t i = 0; i < text.size();) {
        const json::Utf8Char c = json::decode_utf8_at(text, i, true);
        if (c.length == 0 || is_surrogate(c.code_point)) {
            flush(i);
            const std::size_t length = c.length == 0 ? 1 : c.length;
            out.append(text.substr(i, length));
            i += length;
            run_start = i;
            continue;
        }
        if (c.code_point < 0x10000) {
            run.push_back(static_cast<char16_t>(c.code_point));
        } else {
            run.push_back(static_cast<char16_t>(U16_LEAD(c.code_point)));
            run.push_back(static_cast<char16_t>(U16_TRAIL(c.code_point)));
        }
        i += c.length;
    }
    flush(text.size());
}

}  // namespace

bool is_trim_space(char32_t c) {
    return (c >= 0x1C && c <= 0x1F) || u_isUWhiteSpace(static_cast<UChar32>(c));
}

std::string_view trim_spaces(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const json::Utf8Char c = json::decode_utf8_at(text, begin, true);
        if (c.length == 0 || !is_trim_space(c.code_point)) break;
        begin += c.length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        // The last character starts at the nearest byte that is not a continuation byte.
        std::size_t start = end - 1;
        while (start > begin && end - start < 4 && json::is_continuation_byte(text[start]))
            --start;
        const json::Utf8Char c = json::decode_utf8_at(text, start, true);
        if (c.length != end - start || !is_trim_space(c.code_point)) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

std::string lower_case(std::string_view text) {
    std::string out;
    append_lower_case(text, out);
    return out;
}

void append_lower_case(std::string_view text, std::string& out) {
    // Fast path without ICU's string mapping. In the root locale the lower case of an ASCII letter never
    // depends on context, and a character whose simple lower case is itself also has
    // itself as full lower case (the one multi-character mapping, U+0130, changes anyway).
    // So the text is copied whole and its ASCII capitals lowered in place, until a
    // non-ASCII character that changes turns up; then the whole text takes the general path.
    const std::size_t start = out.size();
    out.append(text);
    char* const copy = out.data() + start;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(copy[i]);
        if (byte < 0x80) {
            copy[i] = ascii_lower(copy[i]);
            ++i;
            continue;
        }
        const json::Utf8Char c = json::decode_utf8_at(text, i, true);
        if (c.length == 0) {
            ++i;  // kept as it is
            continue;
        }
        if (u_tolower(static_cast<UChar32>(c.code_point)) != static_cast<UChar32>(c.code_point)) {
            out.resize(start);
            append_lower_case_with_icu(text, out);
            return;
        }
        i += c.length;
    }
}

std::optional<std::string> parse_whole_number(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        ++i;
    }
    std::string digits;
    bool after_digit = false;
    while (i < text.size()) {
        if (text[i] == '_') {
            if (!after_digit) return std::nullopt;  // at the start, after the sign or after '_'
            after_digit = false;
            ++i;
            continue;
        }
        const json::Utf8Char c = json::decode_utf8_at(text, i, false);
        if (c.length == 0) return std::nullopt;
        const auto code_point = static_cast<UChar32>(c.code_point);
        if (u_charType(code_point) != U_DECIMAL_DIGIT_NUMBER) return std::nullopt;
        const char digit = static_cast<char>('0' + u_charDigitValue(code_point));
        if (digit != '0' || !digits.empty()) digits += digit;  // no leading zeros
        after_digit = true;
        i += c.length;
    }
    if (!after_digit) return std::nullopt;  // empty, a sign alone, or a trailing '_'
    if (digits.empty()) return "0";         // -0 too
    if (negative) digits.insert(digits.begin(), '-');
    return digits;
}

}  // namespace support
