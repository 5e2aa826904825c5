#pragma once
// Writes JSON values in the fixed text layout. The data file writer drives it member by
// member, so that it can reorder keys without copying values, and can have the text
// handed over in chunks instead of collected whole.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "json/value.h"

namespace json {

class LayoutWriter {
public:
    using Sink = std::function<void(std::string_view)>;

    // Collects the whole text; take() returns it. An empty line break lays everything
    // out on one line, with ", " between items.
    LayoutWriter(int indent_step, std::string_view line_break, std::size_t expected_size = 0);
    // Hands the text to `sink` whenever about `chunk_size` bytes have gathered; flush()
    // hands over the rest.
    LayoutWriter(int indent_step, std::string_view line_break, Sink sink, std::size_t chunk_size);

    // A value standing at `level`.
    void write_value(const Value& value, int level);

    // "{" or "["; the items follow with start_item and the container ends with close.
    void open(char bracket) { put(bracket); }
    // Before each item of a container whose items stand at `level`: "," unless it is
    // the first, a line break and the indentation.
    void start_item(int level, bool first);
    // A member's key, the colon and the space; its value follows with write_value.
    void write_key(std::string_view key);
    // The line break, the indentation of `level` and the closing bracket.
    void close(char bracket, int level);
    // Text that the caller has already laid out, such as a precomputed member start.
    void write_raw(std::string_view text) { put(text); }

    std::string_view line_break() const { return line_break_; }

    std::string take();
    void flush();

private:
    void write_string(std::string_view text);
    void write_escape(unsigned code_unit);
    void write_object(const Object& object, int level);
    void write_array(const Array& array, int level);
    void new_line(int level);

    char* reserve(std::size_t n) {
        if (buffer_.size() - length_ < n) make_room(n);
        return buffer_.data() + length_;
    }
    void make_room(std::size_t n);
    void put(char c) { *reserve(1) = c, ++length_; }
    void put(std::string_view text);

    int indent_step_;
    std::string line_break_;
    Sink sink_;
    std::string buffer_;  // sized ahead; length_ bytes of it are written
    std::size_t length_ = 0;
};

}  // namespace json
