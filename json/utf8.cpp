// UTF-8: decoding and encoding one character, and the strict check of a data file's bytes.
#include <cstdint>
#include <cstring>
#include <string>

#include "json/text.h"
#include "json/utf8.h"

namespace json {
namespace {

// `position` is the bad byte's position in `bytes`, which start at `offset` of the whole;
// `why`, when given, is said after the rest in brackets.
[[noreturn]] void fail(std::string_view bytes, std::size_t offset, std::size_t position, const char* why) {
    static const char HEX[] = "0123456789ABCDEF";
    const auto byte = static_cast<unsigned char>(bytes[position]);
    std::string message = "先頭から " + std::to_string(offset + position) + " バイトの位置に UTF-8 として不正なバイト 0x";
    message += HEX[byte >> 4];
    message += HEX[byte & 0xF];
    message += " があります";
    if (why != nullptr) {
        message += "（";
        message += why;
        message += "）";
    }
    throw DecodeError(message);
}

// The character that starts at `pos`, as decode_utf8_at gives it, and, when the bytes
// there are not well-formed, how many of them begin a sequence that the next byte (or the
// end of the text) breaks off: the maximal ill-formed subpart, at least the one byte.
struct Utf8Scan {
    Utf8Char character;
    std::size_t ill_formed_length;
};

Utf8Scan scan_utf8_at(std::string_view text, std::size_t pos, bool allow_surrogates) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) return {{lead, 1}, 0};

    std::size_t length = 0;
    char32_t code_point = 0;
    // The range of the second byte; it excludes overlong forms, values above U+10FFFF and,
    // unless allowed, surrogates. Later bytes take any continuation value.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code_point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code_point = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED && !allow_surrogates) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code_point = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {{0, 0}, 1};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (pos + i == text.size()) return {{0, 0}, i};
        const auto b = static_cast<unsigned char>(text[pos + i]);
        if (b < low || b > high) return {{0, 0}, i};
        low = 0x80;
        high = 0xBF;
        code_point = (code_point << 6) | (b & 0x3F);
    }
    return {{code_point, length}, 0};
}

}  // namespace

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

Utf8Char decode_utf8_at(std::string_view text, std::size_t pos, bool allow_surrogates) {
    return scan_utf8_at(text, pos, allow_surrogates).character;
}

bool is_utf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = decode_utf8_at(bytes, i, false).length;
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string without_invalid_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = decode_utf8_at(bytes, i, false).length;
        if (length == 0) {
            ++i;
            continue;
        }
        out.append(bytes.substr(i, length));
        i += length;
    }
    return out;
}

std::string with_invalid_utf8_replaced(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const Utf8Scan scan = scan_utf8_at(bytes, i, false);
        if (scan.character.length == 0) {
            out.append(REPLACEMENT_CHARACTER_UTF8);
            i += scan.ill_formed_length;
            continue;
        }
        out.append(bytes.substr(i, scan.character.length));
        i += scan.character.length;
    }
    return out;
}

std::size_t check_utf8_piece(std::string_view bytes, std::size_t offset) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t continuation_bytes = 0;
    std::size_t i = 0;
    while (i < size) {
        // Data files are mostly ASCII (indentation, keys, numbers): skip it 16 bytes at a time.
        while (i + 16 <= size) {
            std::uint64_t words[2];
            std::memcpy(words, data + i, 16);
            if ((words[0] | words[1]) & 0x8080808080808080ULL) break;
            i += 16;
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
            fail(bytes, offset, i, nullptr);
        }
        for (std::size_t k = 1; k < length; ++k) {
            if (i + k >= size) fail(bytes, offset, i, "文字の途中でテキストが終わっています");
            const unsigned char byte = data[i + k];
            const bool in_range = k == 1 ? byte >= second_min && byte <= second_max
                                         : is_continuation_byte(static_cast<char>(byte));
            if (!in_range) fail(bytes, offset, i + k, nullptr);
        }
        continuation_bytes += length - 1;
        i += length;
    }
    return size - continuation_bytes;
}

void check_utf8(std::string_view bytes) { check_utf8_piece(bytes, 0); }

}  // namespace json
