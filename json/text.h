#pragma once
// JSON text: strict UTF-8 check, parser and the fixed text layout.
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "json/value.h"

namespace json {

// Bytes that are not UTF-8. The message, in Japanese, names the bad byte's offset (from
// 0) and then the byte: "先頭から 12 バイトの位置に UTF-8 として不正なバイト 0xFF があります".
class DecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Text that is not JSON. The message, in Japanese, names the place (line and column from
// 1, character offset from 0) and then what is wrong there:
// "3 行 3 列目（先頭から 13 文字の位置）に '}' か ',' がありません".
class ParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The parse error of a text that begins with a UTF-8 byte-order mark.
inline constexpr const char* BYTE_ORDER_MARK_MESSAGE =
    "ファイルの先頭に BOM（バイトオーダーマーク）があります。BOM なしの UTF-8 で保存し直してください";

// Throws DecodeError unless `bytes` is well-formed UTF-8 (no surrogates, no overlongs).
void check_utf8(std::string_view bytes);

// Parses one JSON value (RFC 8259 plus NaN, Infinity, -Infinity); a leading byte-order
// mark fails with BYTE_ORDER_MARK_MESSAGE. A repeated key keeps
// its first place and its last value. Nesting deeper than 1000 levels is an error.
// Members with the same key text share one key. `text` must already be valid UTF-8.
Value parse(std::string_view text);

// Gives the next bytes of a text that arrives in pieces: fills `buffer` with up to
// `capacity` bytes and returns how many, 0 at the end of the text.
using ReadBytes = std::function<std::size_t(char* buffer, std::size_t capacity)>;

// Checks and parses a text that arrives in pieces, such as a file read a block at a
// time, without ever holding all of it: as check_utf8 and then parse of the whole text,
// with the same errors; a DecodeError anywhere in the text comes before a ParseError.
// The text is taken in chunks of about `chunk_bytes` that end at a line feed or between
// two tokens; only a single token longer than that makes a chunk longer.
// `on_container_built`, when given, is called after each array and object is complete,
// so that a caller can follow the memory it takes.
Value parse_utf8_pieces(const ReadBytes& read, const std::function<void()>& on_container_built = {},
                        std::size_t chunk_bytes = 1 << 20);

// Checks a text that arrives in pieces exactly as parse_utf8_pieces does, with the same
// errors, but builds no values: proving that a text reads costs a fraction of the time
// and the memory of reading it.
void check_utf8_pieces(const ReadBytes& read, std::size_t chunk_bytes = 1 << 20);

// The fixed layout with the given indentation step, line feeds as line breaks and no
// line break after the last character.
std::string serialize(const Value& value, int indent_step);

// The same on one line: "[1, 2]", {"a": [true, null]}, escapes as in the layout.
std::string serialize_one_line(const Value& value);

// Shortest round-trip digits of a finite double, placed as the layout writes them:
// plain notation for decimal exponents -4 to 15 (at least one digit after the point),
// exponent notation otherwise ("1e-05", "1e+16").
std::string format_finite_double(double value);

}  // namespace json
