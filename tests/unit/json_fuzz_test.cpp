// Random damage to a valid document must give a value or a ParseError, never a crash,
// a hang or another exception; whatever parses must survive a write and read again.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "json/text.h"

namespace {

const char* const SEED_DOCUMENT = R"({
    "data_ver": 32,
    "data": [
        {
            "song_id": 1000,
            "title": "夜明けのメロディ \ud83c\udfb5 \ud800",
            "volume": 100,
            "afp_data": ["", "a\tb", "\u00e9"],
            "level": -1.5e-3,
            "big": 123456789012345678901234567890,
            "flags": [true, false, null, NaN, -Infinity],
            "nested": {"a": {"b": [[], {}]}, "a": 2}
        }
    ]
})";

// Characters that steer the parser into its interesting branches.
const std::string PALETTE = "{}[]\",:\\/-+.eE0123456789tfnuNI \t\r\n\x01\x7f\xC3\xA9\xED\xA0\x80";

std::string mutate(std::string text, std::mt19937& random) {
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    const int edits = 1 + static_cast<int>(pick(4));
    for (int e = 0; e < edits && !text.empty(); ++e) {
        const std::size_t at = pick(text.size());
        switch (pick(5)) {
            case 0: text[at] = PALETTE[pick(PALETTE.size())]; break;
            case 1: text.insert(at, 1, PALETTE[pick(PALETTE.size())]); break;
            case 2: text.erase(at, 1 + pick(8)); break;
            case 3: text.resize(at); break;
            default: text.insert(at, text.substr(pick(text.size()), pick(40))); break;  // repeat a piece
        }
    }
    return text;
}

TEST(JsonFuzz, DamagedDocumentsParseOrFailCleanly) {
    std::mt19937 random(20240521);
    int parsed = 0;
    for (int iteration = 0; iteration < 5000; ++iteration) {
        const std::string text = mutate(SEED_DOCUMENT, random);
        try {
            const json::Value value = json::parse(text);
            ++parsed;
            bool valid_utf8 = true;
            try {
                json::check_utf8(text);
            } catch (const json::DecodeError&) {
                valid_utf8 = false;
            }
            if (!valid_utf8) continue;
            const std::string written = json::serialize(value, 4);
            EXPECT_EQ(json::serialize(json::parse(written), 4), written) << text;
        } catch (const json::ParseError&) {
        }
    }
    EXPECT_GT(parsed, 0);  // the mutations do not always break the document
}

// What reading a text gives: its value written out, or the error's kind and message.
template <typename Read>
std::string outcome_of(Read read) {
    try {
        return "value " + json::serialize(read(), 4);
    } catch (const json::DecodeError& error) {
        return std::string("DecodeError ") + error.what();
    } catch (const json::ParseError& error) {
        return std::string("ParseError ") + error.what();
    }
}

// Reading a text in pieces, cut anywhere, in small chunks that put chunk boundaries all
// over the text and lines longer than a chunk, gives what checking and parsing it whole
// gives: the same value, or the same error with the same position. Only checking it in
// pieces accepts what that reads and fails with the same error otherwise.
TEST(JsonFuzz, TextInPiecesReadsAsTheWholeText) {
    std::mt19937 random(20240522);
    for (int iteration = 0; iteration < 3000; ++iteration) {
        const std::string text = mutate(SEED_DOCUMENT, random);
        const std::string whole = outcome_of([&] {
            json::check_utf8(text);
            return json::parse(text);
        });
        for (const std::size_t chunk_bytes : {1, 16, 100}) {
            std::size_t position = 0;
            const json::ReadBytes read = [&](char* buffer, std::size_t capacity) {
                const std::size_t piece = std::min({capacity, text.size() - position, static_cast<std::size_t>(random() % 7 + 1)});
                text.copy(buffer, piece, position);
                position += piece;
                return piece;
            };
            EXPECT_EQ(outcome_of([&] { return json::parse_utf8_pieces(read, {}, chunk_bytes); }), whole)
                << "chunks of " << chunk_bytes << ": " << text;
            position = 0;
            const std::string checked = outcome_of([&] {
                json::check_utf8_pieces(read, chunk_bytes);
                return json::Value("checked");
            });
            EXPECT_EQ(checked, whole.starts_with("value") ? "value \"checked\"" : whole)
                << "checked in chunks of " << chunk_bytes << ": " << text;
        }
    }
}

}  // namespace
