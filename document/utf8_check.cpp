// Strict UTF-8 validation of a data file's bytes before parsing.
#include <cstdint>
#include <cstring>
#include <string>

#include "document/json_text.h"

namespace json {
namespace {

[[noreturn]] void fail(std::string_view bytes, std::size_t offset, const char* why) {
    static const char HEX[] = "0123456789ABCDEF";
    const auto byte = static_cast<unsigned char>(bytes[offset]);
    std::string message = "invalid UTF-8: byte 0x";
    message += HEX[byte >> 4];
    message += HEX[byte & 0xF];
    message += " at offset " + std::to_string(offset);
    if (why != nullptr) {
        message += " (";
        message += why;
        message += ')';
    }
    throw DecodeError(message);
}

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

void check_utf8(std::string_view bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t i = 0;
    while (i < size) {
        // Data files are mostly ASCII (indentation, keys, numbers): skip it a word at a time.
        while (i + 8 <= size) {
            std::uint64_t word;
            std::memcpy(&word, data + i, 8);
            if (word & 0x8080808080808080ULL) break;
            i += 8;
        }
        if (i >= size) break;
        const unsigned char lead = data[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // Lead byte: sequence length and the allowed range of the second byte, which
        // excludes overlong forms, surrogates (ED A0..BF) and code points above U+10FFFF.
        std::size_t length;
        unsigned char second_min = 0x80, second_max = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) second_min = 0xA0;
            if (lead == 0xED) second_max = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) second_min = 0x90;
            if (lead == 0xF4) second_max = 0x8F;
        } else {
            fail(bytes, i, nullptr);
        }
        for (std::size_t k = 1; k < length; ++k) {
            if (i + k >= size) fail(bytes, i, "sequence cut off by the end of the data");
            const unsigned char byte = data[i + k];
            const bool in_range = k == 1 ? byte >= second_min && byte <= second_max : is_continuation(byte);
            if (!in_range) fail(bytes, i + k, nullptr);
        }
        i += length;
    }
}

}  // namespace json
