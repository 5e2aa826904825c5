// The JSON reader fed in small, uneven pieces and chunks gives what a parse of the whole
// text gives: the same value, or the same error with the same text; checking the text
// in the same pieces without building values accepts it or fails alike. The first byte of an
// input picks the chunk size, the second the pattern of the piece sizes; the rest is the
// text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "json/text.h"

namespace {

// The outcome of a parse as text: the value in one line, or the kind of error and its text.
template <class Parse>
std::string outcome_of(Parse parse) {
    try {
        return "value " + json::serialize_one_line(parse());
    } catch (const json::DecodeError& error) {
        return std::string("decode error ") + error.what();
    } catch (const json::ParseError& error) {
        return std::string("parse error ") + error.what();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t chunk_bytes = 1 + data[0] % 64;
    std::uint32_t piece_state = data[1] | 1u;
    const std::string_view text = bytes_of(data + 2, size - 2);

    const std::string whole = outcome_of([&] {
        json::check_utf8(text);
        return json::parse(text);
    });
    const std::uint32_t first_piece_state = piece_state;
    std::size_t position = 0;
    const json::ReadBytes read = [&](char* buffer, std::size_t capacity) {
        // Pieces of 1 to 16 bytes in a pattern the input chose.
        piece_state = piece_state * 1103515245u + 12345u;
        const std::size_t piece = 1 + (piece_state >> 16) % 16;
        const std::size_t n = std::min({capacity, piece, text.size() - position});
        text.copy(buffer, n, position);
        position += n;
        return n;
    };
    const std::string in_pieces = outcome_of([&] { return json::parse_utf8_pieces(read, {}, chunk_bytes); });
    FUZZ_CHECK(whole == in_pieces);
    position = 0;
    piece_state = first_piece_state;
    const std::string checked = outcome_of([&] {
        json::check_utf8_pieces(read, chunk_bytes);
        return json::Value();
    });
    FUZZ_CHECK(whole.starts_with("value") ? checked == "value null" : checked == whole);
    return 0;
}
