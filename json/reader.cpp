// The JSON parser: RFC 8259 plus NaN, Infinity and -Infinity, exact integers, and a
// repeated key keeping its first place and last value.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <unordered_map>

#include "json/text.h"
#include "json/utf8.h"

namespace json {
namespace {

constexpr int MAX_DEPTH = 1000;

// Below this many members a pairwise key comparison beats hashing.
constexpr std::size_t PAIRWISE_KEY_CHECK_LIMIT = 12;

constexpr std::uint64_t ALL_SPACES = 0x2020202020202020ULL;
constexpr std::uint64_t LOW_BITS = 0x0101010101010101ULL;
constexpr std::uint64_t HIGH_BITS = 0x8080808080808080ULL;

std::uint64_t load8(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    return word;
}

bool has_zero_byte(std::uint64_t word) { return ((word - LOW_BITS) & ~word & HIGH_BITS) != 0; }

// True when one of the 8 bytes ends a plain run inside a string: '"', '\\' or a control
// character.
bool has_string_special(std::uint64_t word) {
    const bool control = ((word - LOW_BITS * 0x20) & ~word & HIGH_BITS) != 0;
    return control || has_zero_byte(word ^ (LOW_BITS * '"')) || has_zero_byte(word ^ (LOW_BITS * '\\'));
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Merges members with the same key: the first place, the last value. Rare, so simple.
void merge_repeated_keys(std::vector<Member>& members) {
    std::vector<Member> merged;
    merged.reserve(members.size());  // no reallocation: the views below stay valid
    std::unordered_map<std::string_view, std::size_t> position;
    for (Member& member : members) {
        auto found = position.find(member.key);
        if (found != position.end()) {
            merged[found->second].value = std::move(member.value);
        } else {
            merged.push_back(std::move(member));
            position.emplace(merged.back().key, merged.size() - 1);
        }
    }
    members = std::move(merged);
}

class Parser {
public:
    Parser(std::string_view text, const std::function<void()>& on_container_built)
        : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()),
          on_container_built_(on_container_built) {}

    Value parse_document() {
        skip_whitespace();
        Value value = parse_value(0);
        skip_whitespace();
        if (p_ != end_) fail_at(p_, "unexpected text after the JSON value");
        return value;
    }

private:
    [[noreturn]] void fail_at(const char* where, const std::string& what) const {
        std::size_t line = 1, column = 1, offset = 0;
        for (const char* q = begin_; q < where; ++q) {
            if ((static_cast<unsigned char>(*q) & 0xC0) == 0x80) continue;  // inside a character
            ++offset;
            if (*q == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        throw ParseError(what + " at line " + std::to_string(line) + ", column " + std::to_string(column) +
                         " (character offset " + std::to_string(offset) + ")");
    }

    void skip_whitespace() {
        while (p_ < end_) {
            const char c = *p_;
            if (c == ' ') {
                // Indentation comes in long runs of spaces.
                while (end_ - p_ >= 8 && load8(p_) == ALL_SPACES) p_ += 8;
                while (p_ < end_ && *p_ == ' ') ++p_;
            } else if (c == '\n' || c == '\r' || c == '\t') {
                ++p_;
            } else {
                return;
            }
        }
    }

    bool consume_word(std::string_view word) {
        if (static_cast<std::size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0) {
            return false;
        }
        p_ += word.size();
        return true;
    }

    Value parse_value(int depth) {
        if (p_ == end_) fail_at(p_, "expected a JSON value");
        switch (*p_) {
            case '{': return parse_object(depth + 1);
            case '[': return parse_array(depth + 1);
            case '"': return Value(parse_string());
            case 't':
                if (consume_word("true")) return Value(true);
                break;
            case 'f':
                if (consume_word("false")) return Value(false);
                break;
            case 'n':
                if (consume_word("null")) return Value();
                break;
            case 'N':
                if (consume_word("NaN")) return Value(std::numeric_limits<double>::quiet_NaN());
                break;
            case 'I':
                if (consume_word("Infinity")) return Value(std::numeric_limits<double>::infinity());
                break;
            case '-':
                if (consume_word("-Infinity")) return Value(-std::numeric_limits<double>::infinity());
                return parse_number();
            default:
                if (is_digit(*p_)) return parse_number();
                break;
        }
        fail_at(p_, "expected a JSON value");
    }

    Value parse_object(int depth) {
        if (depth > MAX_DEPTH) fail_at(p_, "nesting deeper than " + std::to_string(MAX_DEPTH) + " levels");
        ++p_;  // '{'
        skip_whitespace();
        Object object;
        if (p_ < end_ && *p_ == '}') {
            ++p_;
            return Value(std::move(object));
        }
        const std::size_t base = member_stack_.size();
        while (true) {
            if (p_ == end_ || *p_ != '"') {
                fail_at(p_, member_stack_.size() == base ? "expected a string key or '}'"
                                                         : "expected a string key after ','");
            }
            std::string key = parse_string();
            skip_whitespace();
            if (p_ == end_ || *p_ != ':') fail_at(p_, "expected ':' after an object key");
            ++p_;
            skip_whitespace();
            Value value = parse_value(depth);
            member_stack_.push_back(Member{std::move(key), std::move(value)});
            skip_whitespace();
            if (p_ < end_ && *p_ == ',') {
                ++p_;
                skip_whitespace();
                continue;
            }
            if (p_ < end_ && *p_ == '}') {
                ++p_;
                break;
            }
            fail_at(p_, "expected ',' or '}' after an object member");
        }
        // Members collect on a shared stack so that each object gets an exact-size vector.
        std::vector<Member>& members = object.members();
        members.assign(std::make_move_iterator(member_stack_.begin() + static_cast<std::ptrdiff_t>(base)),
                       std::make_move_iterator(member_stack_.end()));
        member_stack_.resize(base);
        if (has_repeated_key(members)) merge_repeated_keys(members);
        if (on_container_built_) on_container_built_();
        return Value(std::move(object));
    }

    Value parse_array(int depth) {
        if (depth > MAX_DEPTH) fail_at(p_, "nesting deeper than " + std::to_string(MAX_DEPTH) + " levels");
        ++p_;  // '['
        skip_whitespace();
        Array array;
        if (p_ < end_ && *p_ == ']') {
            ++p_;
            return Value(std::move(array));
        }
        const std::size_t base = element_stack_.size();
        while (true) {
            element_stack_.push_back(parse_value(depth));
            skip_whitespace();
            if (p_ < end_ && *p_ == ',') {
                ++p_;
                skip_whitespace();
                continue;
            }
            if (p_ < end_ && *p_ == ']') {
                ++p_;
                break;
            }
            fail_at(p_, "expected ',' or ']' after an array element");
        }
        array.assign(std::make_move_iterator(element_stack_.begin() + static_cast<std::ptrdiff_t>(base)),
                     std::make_move_iterator(element_stack_.end()));
        element_stack_.resize(base);
        if (on_container_built_) on_container_built_();
        return Value(std::move(array));
    }

    // Small objects compare keys pairwise; larger ones use an open-addressing table of
    // member indices so that a huge object stays linear.
    bool has_repeated_key(const std::vector<Member>& members) {
        const std::size_t n = members.size();
        if (n <= PAIRWISE_KEY_CHECK_LIMIT) {
            for (std::size_t i = 1; i < n; ++i) {
                for (std::size_t j = 0; j < i; ++j) {
                    if (members[i].key == members[j].key) return true;
                }
            }
            return false;
        }
        std::size_t capacity = 16;
        while (capacity < 2 * n) capacity *= 2;
        key_table_.assign(capacity, EMPTY_SLOT);
        const std::size_t mask = capacity - 1;
        for (std::size_t i = 0; i < n; ++i) {
            const std::string& key = members[i].key;
            std::size_t slot = std::hash<std::string_view>{}(key)&mask;
            while (key_table_[slot] != EMPTY_SLOT) {
                if (members[key_table_[slot]].key == key) return true;
                slot = (slot + 1) & mask;
            }
            key_table_[slot] = static_cast<std::uint32_t>(i);
        }
        return false;
    }

    // The first byte at or after q that ends a plain run of string content, or the end.
    const char* scan_plain(const char* q) const {
        while (end_ - q >= 8 && !has_string_special(load8(q))) q += 8;
        while (q < end_ && *q != '"' && *q != '\\' && static_cast<unsigned char>(*q) >= 0x20) ++q;
        return q;
    }

    std::string parse_string() {
        const char* const opening = p_++;
        const char* q = scan_plain(p_);
        if (q < end_ && *q == '"') {  // no escapes: the usual case
            std::string text(p_, q);
            p_ = q + 1;
            return text;
        }
        std::string text;
        while (true) {
            text.append(p_, q);
            p_ = q;
            if (p_ == end_) fail_at(opening, "unterminated string: expected '\"' to close the string that starts");
            const char c = *p_;
            if (c == '"') {
                ++p_;
                return text;
            }
            if (c == '\\') {
                parse_escape(opening, text);
            } else {
                static const char HEX[] = "0123456789abcdef";
                std::string what = "raw control character U+00";
                what += HEX[(c >> 4) & 0xF];
                what += HEX[c & 0xF];
                fail_at(p_, what + " in a string (expected an escape such as \\n or \\u00XX)");
            }
            q = scan_plain(p_);
        }
    }

    void parse_escape(const char* opening, std::string& text) {
        const char* const backslash = p_;
        if (end_ - p_ < 2) fail_at(opening, "unterminated string: expected '\"' to close the string that starts");
        const char kind = p_[1];
        p_ += 2;
        switch (kind) {
            case '"': text += '"'; return;
            case '\\': text += '\\'; return;
            case '/': text += '/'; return;
            case 'b': text += '\b'; return;
            case 'f': text += '\f'; return;
            case 'n': text += '\n'; return;
            case 'r': text += '\r'; return;
            case 't': text += '\t'; return;
            case 'u': break;
            default:
                fail_at(backslash, "invalid escape in a string (expected one of \\\" \\\\ \\/ \\b \\f \\n \\r \\t \\uXXXX)");
        }
        std::uint32_t cp = read_hex4(backslash);
        if (cp >= 0xD800 && cp <= 0xDBFF && end_ - p_ >= 6 && p_[0] == '\\' && p_[1] == 'u') {
            const char* const saved = p_;
            p_ += 2;
            const std::uint32_t low = read_hex4(saved);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            } else {
                p_ = saved;  // not a pair: the next escape is read on its own
            }
        }
        append_utf8(text, cp);
    }

    std::uint32_t read_hex4(const char* backslash) {
        std::uint32_t cp = 0;
        for (int k = 0; k < 4; ++k) {
            const int digit = p_ + k < end_ ? hex_value(p_[k]) : -1;
            if (digit < 0) fail_at(backslash, "expected four hexadecimal digits after \\u");
            cp = cp * 16 + static_cast<std::uint32_t>(digit);
        }
        p_ += 4;
        return cp;
    }

    Value parse_number() {
        const char* const start = p_;
        const bool negative = *p_ == '-';
        if (negative) ++p_;
        if (p_ == end_ || !is_digit(*p_)) fail_at(p_, "expected a digit after '-'");
        const char* const int_begin = p_;
        std::uint64_t magnitude = 0;
        if (*p_ == '0') {
            ++p_;
        } else {
            while (p_ < end_ && is_digit(*p_)) {
                magnitude = magnitude * 10 + static_cast<std::uint64_t>(*p_ - '0');  // wraps past 19 digits
                ++p_;
            }
        }
        const std::size_t int_digits = static_cast<std::size_t>(p_ - int_begin);
        bool is_double = false;
        if (p_ < end_ && *p_ == '.') {
            is_double = true;
            ++p_;
            if (p_ == end_ || !is_digit(*p_)) fail_at(p_, "expected a digit after the decimal point");
            while (p_ < end_ && is_digit(*p_)) ++p_;
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            is_double = true;
            ++p_;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !is_digit(*p_)) fail_at(p_, "expected a digit in the exponent");
            while (p_ < end_ && is_digit(*p_)) ++p_;
        }
        if (is_double) return Value(to_double(start, p_));
        constexpr std::uint64_t INT64_LIMIT = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        if (int_digits <= 19) {  // 19 digits always fit in 64 unsigned bits
            if (!negative && magnitude <= INT64_LIMIT) return Value(static_cast<std::int64_t>(magnitude));
            if (negative && magnitude <= INT64_LIMIT + 1) {
                return Value(static_cast<std::int64_t>(0 - magnitude));  // -0 gives 0
            }
        }
        return Value(BigInteger{std::string(start, p_)});
    }

    // A magnitude beyond the doubles gives an infinity and one below them zero, both
    // signed; from_chars reports either as out of range.
    static double to_double(const char* begin, const char* end) {
        double value = 0.0;
        const auto result = std::from_chars(begin, end, value);
        if (result.ec != std::errc::result_out_of_range) return value;
        const bool negative = *begin == '-';
        const double magnitude = leading_decimal_exponent(begin, end) > 0 ? HUGE_VAL : 0.0;
        return negative ? -magnitude : magnitude;
    }

    // The decimal exponent of the first significant digit of a well-formed JSON number
    // that is not zero, saturated far beyond the range of doubles.
    static long leading_decimal_exponent(const char* p, const char* end) {
        if (*p == '-') ++p;
        const char* integer_end = p;
        while (integer_end < end && is_digit(*integer_end)) ++integer_end;
        long position = static_cast<long>(integer_end - p) - 1;  // exponent of the digit under p
        long leading = 0;
        bool found = false;
        for (; p < end && *p != 'e' && *p != 'E'; ++p) {
            if (*p == '.') continue;
            if (*p != '0' && !found) {
                leading = position;
                found = true;
            }
            --position;
        }
        long exponent = 0;
        if (p < end) {
            ++p;  // 'e' or 'E'
            const bool negative_exponent = *p == '-';
            if (*p == '+' || *p == '-') ++p;
            for (; p < end; ++p) exponent = std::min(exponent * 10 + (*p - '0'), 100000000L);
            if (negative_exponent) exponent = -exponent;
        }
        return leading + exponent;
    }

    static constexpr std::uint32_t EMPTY_SLOT = std::numeric_limits<std::uint32_t>::max();

    const char* const begin_;
    const char* p_;
    const char* const end_;
    std::vector<Member> member_stack_;
    std::vector<Value> element_stack_;
    std::vector<std::uint32_t> key_table_;
    const std::function<void()>& on_container_built_;
};

}  // namespace

Value parse(std::string_view text, const std::function<void()>& on_container_built) {
    return Parser(text, on_container_built).parse_document();
}

}  // namespace json
