#pragma once
// Writes JSON values in the fixed text layout into one growing buffer. The data file
// writer drives it member by member so that it can reorder keys without copying values.
#include <cstddef>
#include <string>
#include <string_view>

#include "document/json_value.h"

namespace json {

class LayoutWriter {
public:
    explicit LayoutWriter(int indent_step, std::size_t expected_size = 0);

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

    std::string take();

private:
    void write_string(std::string_view text);
    void write_escape(unsigned code_unit);
    void write_object(const Object& object, int level);
    void write_array(const Array& array, int level);
    void new_line(int level);

    char* reserve(std::size_t n) {
        if (buffer_.size() - length_ < n) grow(n);
        return buffer_.data() + length_;
    }
    void grow(std::size_t n);
    void put(char c) { *reserve(1) = c, ++length_; }
    void put(std::string_view text);

    int indent_step_;
    std::string buffer_;  // sized ahead; length_ bytes of it are written
    std::size_t length_ = 0;
};

}  // namespace json
