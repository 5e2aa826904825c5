// The fixed JSON text layout: indentation by a given step, ": " after keys, "," after
// every item but the last, "{}" and "[]" for empty containers, minimal escaping.
#include "json/writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "json/text.h"

namespace json {
namespace {

// Bytes that cannot be copied into a string as they are: control characters, '"',
// '\\', and 0xED, the lead byte of a possible lone surrogate.
constexpr std::array<bool, 256> make_special_bytes() {
    // Value-initialised to false, so unmarked bytes, 0x7F and UTF-8 bytes other than 0xED among
    // them, are copied as they are.
    std::array<bool, 256> special{};
    for (int c = 0; c < 0x20; ++c) special[c] = true;
    special['"'] = special['\\'] = special[0xED] = true;
    return special;
}
constexpr std::array<bool, 256> SPECIAL_BYTES = make_special_bytes();

}  // namespace

LayoutWriter::LayoutWriter(int indent_step, std::string_view line_break, std::size_t expected_size)
    : indent_step_(indent_step), line_break_(line_break) {
    // The buffer's size is its capacity for writing and length_ marks the end of the text, so
    // appending needs no resize while room remains.
    buffer_.resize(std::max<std::size_t>(expected_size, 256));
}

LayoutWriter::LayoutWriter(int indent_step, std::string_view line_break, Sink sink, std::size_t chunk_size)
    : indent_step_(indent_step), line_break_(line_break), sink_(std::move(sink)) {
    buffer_.resize(std::max<std::size_t>(chunk_size, 256));
}

// With a sink, the gathered bytes go out first and the buffer grows only if one piece exceeds it
// whole. Without one, 256 bytes holding 250 and asked for 600 become max(512, 850) = 850.
void LayoutWriter::make_room(std::size_t n) {
    if (sink_) {
        flush();
        if (buffer_.size() >= n) return;
    }
    buffer_.resize(std::max(buffer_.size() * 2, length_ + n));
}

void LayoutWriter::flush() {
    // The view points into buffer_, which later writes reuse, so a sink that needs the bytes
    // longer must copy them. If the sink throws, length_ stays and the same bytes are handed over
    // again by the next flush.
    if (length_ > 0) sink_(std::string_view(buffer_.data(), length_));
    length_ = 0;
}

void LayoutWriter::put(std::string_view text) {
    // reserve() may flush and reset length_, so length_ is advanced only after it has returned.
    std::memcpy(reserve(text.size()), text.data(), text.size());
    length_ += text.size();
}

std::string LayoutWriter::take() {
    // Cuts off the unused tail, which would otherwise be returned as part of the text.
    buffer_.resize(length_);
    length_ = 0;
    return std::move(buffer_);
}

void LayoutWriter::new_line(int level) {
    // Level 2 with a step of 4 gives 8 spaces; a negative product would wrap to a huge size.
    const auto spaces = static_cast<std::size_t>(level * indent_step_);
    const std::size_t size = line_break_.size() + spaces;
    char* out = reserve(size);
    std::memcpy(out, line_break_.data(), line_break_.size());
    std::memset(out + line_break_.size(), ' ', spaces);
    length_ += size;
}

void LayoutWriter::start_item(int level, bool first) {
    // With an empty line break new_line adds no separation, so the space after the comma has to
    // come from here.
    if (!first) put(line_break_.empty() ? ", " : ",");
    new_line(level);
}

void LayoutWriter::write_key(std::string_view key) {
    write_string(key);
    put(": ");
}

void LayoutWriter::close(char bracket, int level) {
    new_line(level);
    put(bracket);
}

// Recurses through write_array and write_object, so stack use grows with the nesting depth.
// `level` matters only to containers; scalars ignore it.
void LayoutWriter::write_value(const Value& value, int level) {
    switch (value.kind()) {
        case Value::Kind::Null: put("null"); break;
        case Value::Kind::Bool: put(value.as_bool() ? "true" : "false"); break;
        case Value::Kind::Integer:
            if (value.is_int64()) {
                // The longest int64, -9223372036854775808, takes exactly 20 characters, and
                // to_chars adds no terminator.
                char* out = reserve(20);
                length_ = static_cast<std::size_t>(std::to_chars(out, out + 20, value.as_int64()).ptr - buffer_.data());
            } else {
                put(value.as_big_integer().digits);
            }
            break;
        case Value::Kind::Double: {
            const double d = value.as_double();
            if (std::isnan(d)) {
                // NaN and the infinities have no standard JSON form, so a strict parser rejects
                // this text.
                put("NaN");
            } else if (std::isinf(d)) {
                put(d > 0 ? "Infinity" : "-Infinity");
            } else {
                put(format_finite_double(d));
            }
            break;
        }
        case Value::Kind::String: write_string(value.as_string()); break;
        case Value::Kind::Array: write_array(value.as_array(), level); break;
        case Value::Kind::Object: write_object(value.as_object(), level); break;
    }
}

void LayoutWriter::write_object(const Object& object, int level) {
    // Returns before open(), as close() would put a line break between the brackets.
    if (object.empty()) {
        put("{}");
        return;
    }
    open('{');
    bool first = true;
    for (const Member member : object) {
        start_item(level + 1, first);
        first = false;
        write_key(member.key);
        write_value(member.value, level + 1);
    }
    // The bracket aligns with the line that opened the object, one level left of its members.
    close('}', level);
}

void LayoutWriter::write_array(const Array& array, int level) {
    if (array.empty()) {
        put("[]");
        return;
    }
    open('[');
    bool first = true;
    for (const Value& element : array) {
        start_item(level + 1, first);
        first = false;
        write_value(element, level + 1);
    }
    close(']', level);
}

void LayoutWriter::write_escape(unsigned code_unit) {
    static const char HEX[] = "0123456789abcdef";
    char* out = reserve(6);
    out[0] = '\\';
    out[1] = 'u';
    // Takes the four hex digits from the highest down, with shifts 12, 8, 4 and 0: 0x1f gives
    // 001f.
    for (int k = 0; k < 4; ++k) out[2 + k] = HEX[(code_unit >> (12 - 4 * k)) & 0xF];
    length_ += 6;
}

void LayoutWriter::write_string(std::string_view text) {
    put('"');
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = p + text.size();
    while (p < end) {
        const auto* const run = p;
        while (p < end && !SPECIAL_BYTES[*p]) ++p;
        // The run is empty when two special bytes are adjacent or one starts the text; put() then
        // adds nothing.
        put(std::string_view(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run)));
        if (p == end) break;
        const unsigned char c = *p;
        switch (c) {
            case '"': put("\\\""); break;
            case '\\': put("\\\\"); break;
            case '\b': put("\\b"); break;
            case '\f': put("\\f"); break;
            case '\n': put("\\n"); break;
            case '\r': put("\\r"); break;
            case '\t': put("\\t"); break;
            case 0xED:
                // ED A0..BF xx is a surrogate held in generalised UTF-8: write it as the
                // escape it was read from. ED 80..9F xx is an ordinary character.
                if (end - p >= 3 && p[1] >= 0xA0) {
                    // ED A0 80 gives 0xD000 | 0x20 << 6 | 0 = 0xD800. Two bytes are skipped here
                    // and the third by the ++p below.
                    write_escape(0xD000u | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu));
                    p += 2;
                } else {
                    put(static_cast<char>(c));
                }
                break;
            default: write_escape(c); break;
        }
        ++p;
    }
    put('"');
}

// The text ends at the last bracket or scalar, without a closing line break.
std::string serialize(const Value& value, int indent_step) {
    LayoutWriter writer(indent_step, "\n");
    writer.write_value(value, 0);
    return writer.take();
}

std::string serialize_one_line(const Value& value) {
    // Step 0 and the empty break make new_line write nothing, so an array of 1 and 2 becomes [1,
    // 2].
    LayoutWriter writer(0, "");
    writer.write_value(value, 0);
    return writer.take();
}

}  // namespace json
