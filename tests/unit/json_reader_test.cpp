#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "json/text.h"

namespace {

using json::Array;
using json::Value;

TEST(JsonParse, ExactIntegers) {
    EXPECT_EQ(json::parse("0"), Value(0));
    EXPECT_EQ(json::parse("-0"), Value(0));
    EXPECT_EQ(json::parse("9223372036854775807"), Value(INT64_MAX));
    EXPECT_EQ(json::parse("-9223372036854775808"), Value(INT64_MIN));
    // Beyond 64 bits the digits are kept as read.
    for (const char* big : {"9223372036854775808", "-9223372036854775809", "123456789012345678901234567890",
                            "99999999999999999999"}) {
        const Value value = json::parse(big);
        ASSERT_TRUE(value.is_big_integer()) << big;
        EXPECT_EQ(value.as_big_integer().digits, big);
    }
}

TEST(JsonParse, FractionOrExponentGivesNearestDouble) {
    struct Case {
        const char* text;
        double expected;
    };
    const Case cases[] = {
        {"1.10", 1.1},   {"1e2", 100.0},         {"-2.5E-3", -0.0025},
        {"0.1", 0.1},    {"5e-324", 5e-324},     {"1.7976931348623157e308", 1.7976931348623157e308},
        {"1E400", HUGE_VAL}, {"-1e400", -HUGE_VAL}, {"1.7976931348623159e308", HUGE_VAL},
        {"1e-400", 0.0}, {"0.000e999999999999", 0.0},
    };
    for (const Case& c : cases) {
        const Value value = json::parse(c.text);
        ASSERT_TRUE(value.is_double()) << c.text;
        EXPECT_EQ(value.as_double(), c.expected) << c.text;
    }
    EXPECT_TRUE(std::signbit(json::parse("-1e-400").as_double()));
    EXPECT_TRUE(std::signbit(json::parse("-0.0").as_double()));
}

TEST(JsonParse, NanAndInfinityTokens) {
    EXPECT_TRUE(std::isnan(json::parse("NaN").as_double()));
    EXPECT_EQ(json::parse("Infinity").as_double(), HUGE_VAL);
    EXPECT_EQ(json::parse("-Infinity").as_double(), -HUGE_VAL);
}

TEST(JsonParse, StringEscapes) {
    struct Case {
        const char* text;
        std::string expected;
    };
    const Case cases[] = {
        {R"("\u00e9")", "é"},
        {R"("\/")", "/"},
        {R"("\"\\\b\f\n\r\t")", "\"\\\b\f\n\r\t"},
        {R"("\u001B")", "\x1b"},
        {R"("a\u0000b")", std::string("a\0b", 3)},
        {R"("\ud83c\udfb5")", "🎵"},               // a pair is one character
        {R"("\ud800")", "\xED\xA0\x80"},           // a lone surrogate keeps its 3-byte form
        {R"("\udc00\ud800")", "\xED\xB0\x80\xED\xA0\x80"},
        {R"("\ud800\u0041")", "\xED\xA0\x80" "A"},  // not a pair: the second escape stands alone
        {R"("日本語 🎵")", "日本語 🎵"},
    };
    for (const Case& c : cases) EXPECT_EQ(json::parse(c.text).as_string(), c.expected) << c.text;
}

TEST(JsonParse, RepeatedKeyKeepsFirstPlaceAndLastValue) {
    const json::Object small = json::parse(R"({"a": 1, "b": 2, "a": 3})").as_object();
    ASSERT_EQ(small.size(), 2u);
    EXPECT_EQ(small.key(0), "a");
    EXPECT_EQ(small.value(0), Value(3));
    EXPECT_EQ(small.key(1), "b");

    // Large objects take another path to find repeats.
    std::string text = "{";
    for (int i = 0; i < 100; ++i) text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
    text += R"("k50": "last", "k0": "end"})";
    const json::Object large = json::parse(text).as_object();
    ASSERT_EQ(large.size(), 100u);
    EXPECT_EQ(large.key(50), "k50");
    EXPECT_EQ(large.value(50), Value("last"));
    EXPECT_EQ(large.value(0), Value("end"));
    EXPECT_EQ(large.key(99), "k99");
}

// Keys are shared between members with the same text; a repeat is found however the
// key is written and wherever else the same key stands.
TEST(JsonParse, RepeatedKeysAmongSharedKeys) {
    const Value value = json::parse(
        R"({"a_key_longer_than_sixteen_bytes": {"a": 1, "b": {"a": 2}}, "\u0061": 3, "b": 4, "a": 5,)"
        R"( "a_key_longer_than_sixteen_bytes": 6})");
    const json::Object& object = value.as_object();
    ASSERT_EQ(object.size(), 3u);
    EXPECT_EQ(object.key(0), "a_key_longer_than_sixteen_bytes");
    EXPECT_EQ(object.value(0), Value(6));
    EXPECT_EQ(object.key(1), "a");  // first written as an escape
    EXPECT_EQ(object.value(1), Value(5));
    EXPECT_EQ(object.value(2), Value(4));

    // Keys of one length that differ in a single byte anywhere stay apart.
    const json::Object similar =
        json::parse(R"({"texture_1_abc": 1, "texture_2_abc": 2, "texture_1_abd": 3, "texture_1_abc": 4})").as_object();
    ASSERT_EQ(similar.size(), 3u);
    EXPECT_EQ(similar.find("texture_1_abc")->as_int64(), 4);
    EXPECT_EQ(similar.find("texture_2_abc")->as_int64(), 2);
    EXPECT_EQ(similar.find("texture_1_abd")->as_int64(), 3);

    // The objects that repeat the keys of others keep their own members.
    const json::Object nested = json::parse(R"({"a": {"a": 1, "b": {"a": 2}}, "b": {"b": 3}})").as_object();
    EXPECT_EQ(nested.find("a")->as_object().size(), 2u);
    EXPECT_EQ(nested.find("a")->as_object().find("b")->as_object().find("a")->as_int64(), 2);
    EXPECT_EQ(nested.find("b")->as_object().find("b")->as_int64(), 3);
}

// Containers take the size of the one before them at their depth as a first guess;
// smaller, larger and far larger ones after it come out whole and in order.
TEST(JsonParse, ContainersOfChangingSizesAtOneDepth) {
    Array expected;
    std::string text = "[";
    for (const std::size_t size : {46u, 2u, 100u, 0u, 3000u, 1u}) {
        json::Object object;
        Array array;
        std::string members;
        std::string elements;
        for (std::size_t i = 0; i < size; ++i) {
            object.append_new("k" + std::to_string(i), Value(static_cast<std::int64_t>(i)));
            array.push_back(Value("e" + std::to_string(i)));
            members += (i ? ", " : "") + ("\"k" + std::to_string(i) + "\": " + std::to_string(i));
            elements += (i ? ", " : "") + ("\"e" + std::to_string(i) + "\"");
        }
        expected.push_back(Value(std::move(object)));
        expected.push_back(Value(std::move(array)));
        text += (expected.size() > 2 ? ", {" : "{") + members + "}, [" + elements + "]";
    }
    text += "]";
    const Value value = json::parse(text);
    ASSERT_EQ(value.as_array().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(value.as_array()[i], expected[i]) << i;
    EXPECT_EQ(value.as_array()[8].as_object().key(2999), "k2999");  // order kept
}

// Objects read with the same keys share one key list; changing the keys of one, or of a
// copy, leaves the others as they were.
TEST(JsonParse, ObjectsWithTheSameKeysChangeAlone) {
    Value document = json::parse(R"([{"a": 1, "b": 2}, {"a": 3, "b": 4}, {"b": 5, "a": 6}, {"a": 7, "b": 8}])");
    Array& objects = document.as_array();
    const auto share = [&objects](std::size_t a, std::size_t b) {
        return objects[a].as_object().shares_keys_with(objects[b].as_object());
    };
    // The list is shared with the object just before at the same depth, if it has the same keys.
    EXPECT_TRUE(share(0, 1));
    EXPECT_FALSE(share(1, 2));
    EXPECT_FALSE(share(2, 3));
    EXPECT_FALSE(json::Object().shares_keys_with(json::Object()));
    json::Object copy = objects[3].as_object();
    EXPECT_TRUE(copy.shares_keys_with(objects[3].as_object()));
    objects[0].as_object().set("c", 9);
    objects[1].as_object().erase(0);
    copy.append_new("d", 10);
    objects[3].as_object().set("a", 70);

    const auto keys_of = [](const json::Object& object) {
        std::string keys;
        for (const json::Member member : object) keys += std::string(member.key) + "=" + json::serialize_one_line(member.value) + " ";
        return keys;
    };
    EXPECT_EQ(keys_of(objects[0].as_object()), "a=1 b=2 c=9 ");
    EXPECT_EQ(keys_of(objects[1].as_object()), "b=4 ");
    EXPECT_EQ(keys_of(objects[2].as_object()), "b=5 a=6 ");
    EXPECT_EQ(keys_of(objects[3].as_object()), "a=70 b=8 ");
    EXPECT_EQ(keys_of(copy), "a=7 b=8 d=10 ");
    EXPECT_FALSE(share(0, 1));
    EXPECT_FALSE(copy.shares_keys_with(objects[3].as_object()));
}

// Parsed keys stay whole in values taken out of their document, which is then gone.
TEST(JsonParse, KeysOutliveTheirDocument) {
    json::Object kept;
    {
        const Value document = json::parse(R"([{"song_id": 1, "comment": "x"}, {"song_id": 2, "comment": "y"}])");
        kept = document.as_array()[1].as_object();
    }
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept.key(0), "song_id");
    EXPECT_EQ(kept.key(1), "comment");
    EXPECT_EQ(kept.find("comment")->as_string(), "y");
}

TEST(JsonParse, KeepsMemberOrderAndNesting) {
    const Value value = json::parse(" \t\r\n{\"z\": [1, {\"y\": null}, []], \"a\": {}, \"m\": true}\n");
    const json::Object& object = value.as_object();
    ASSERT_EQ(object.size(), 3u);
    EXPECT_EQ(object.key(0), "z");
    EXPECT_EQ(object.key(1), "a");
    EXPECT_EQ(object.key(2), "m");
    EXPECT_EQ(object.find("z")->as_array()[1].as_object().find("y")->kind(), Value::Kind::Null);
    EXPECT_TRUE(object.find("a")->as_object().empty());
}

struct Failure {
    std::string text;
    std::string message;
};

TEST(JsonParse, ErrorsSayWhereAndWhatIsWrong) {
    const Failure cases[] = {
        {"", "1 行 1 列目（先頭から 0 文字の位置）に JSON の値がありません"},
        {"  \n ", "2 行 2 列目（先頭から 4 文字の位置）に JSON の値がありません"},
        {"\xEF\xBB\xBF{}", json::BYTE_ORDER_MARK_MESSAGE},
        {" \xEF\xBB\xBF{}", "1 行 2 列目（先頭から 1 文字の位置）に JSON の値がありません"},  // not at the start
        {"{\n  \"a\": 1\n  \"b\": 2\n}", "3 行 3 列目（先頭から 13 文字の位置）に '}' か ',' がありません"},
        {"[\"日本\", x]", "1 行 8 列目（先頭から 7 文字の位置）に JSON の値がありません"},
        {"[1] x", "1 行 5 列目（先頭から 4 文字の位置）に JSON の値の後の余分な文字があります"},
        {"01", "1 行 2 列目（先頭から 1 文字の位置）に JSON の値の後の余分な文字があります"},
        {"[1,]", "1 行 4 列目（先頭から 3 文字の位置）に JSON の値がありません"},
        {"[1 2]", "1 行 4 列目（先頭から 3 文字の位置）に ']' か ',' がありません"},
        {"{,}", "1 行 2 列目（先頭から 1 文字の位置）にキー（文字列）か '}' がありません"},
        {"{\"a\": 1,}", "1 行 9 列目（先頭から 8 文字の位置）に ',' の後のキー（文字列）がありません"},
        {"{\"a\" 1}", "1 行 6 列目（先頭から 5 文字の位置）にキーの後の ':' がありません"},
        {"-", "1 行 2 列目（先頭から 1 文字の位置）に '-' の後の数字がありません"},
        {"1.", "1 行 3 列目（先頭から 2 文字の位置）に小数点の後の数字がありません"},
        {"1e+", "1 行 4 列目（先頭から 3 文字の位置）に指数部の数字がありません"},
        {"tru", "1 行 1 列目（先頭から 0 文字の位置）に JSON の値がありません"},
        {"nan", "1 行 1 列目（先頭から 0 文字の位置）に JSON の値がありません"},
        {"\"abc", "1 行 1 列目（先頭から 0 文字の位置）から始まる文字列が閉じられていません（'\"' がありません）"},
        {"[\"ab\\", "1 行 2 列目（先頭から 1 文字の位置）から始まる文字列が閉じられていません（'\"' がありません）"},
        {"\"a\tb\"", "1 行 3 列目（先頭から 2 文字の位置）の文字列の中に制御文字 U+0009 がそのまま入っています"
                     "（\\u0009 のようにエスケープしてください）"},
        {"\"\\x\"", "1 行 2 列目（先頭から 1 文字の位置）に不正なエスケープがあります"
                    "（使えるのは \\\" \\\\ \\/ \\b \\f \\n \\r \\t \\uXXXX）"},
        {"\"\\u12G4\"", "1 行 2 列目（先頭から 1 文字の位置）に \\u の後の 16 進数 4 桁がありません"},
    };
    for (const Failure& c : cases) {
        try {
            json::parse(c.text);
            ADD_FAILURE() << "parsed: " << c.text;
        } catch (const json::ParseError& error) {
            EXPECT_EQ(error.what(), c.message) << c.text;
        }
    }
}

// Reads `text` in pieces of at most `piece` bytes, in chunks of about `chunk_bytes`.
Value parse_in_pieces(const std::string& text, std::size_t piece, std::size_t chunk_bytes) {
    std::size_t position = 0;
    return json::parse_utf8_pieces(
        [&](char* buffer, std::size_t capacity) {
            const std::size_t n = std::min({capacity, piece, text.size() - position});
            text.copy(buffer, n, position);
            position += n;
            return n;
        },
        {}, chunk_bytes);
}

// Checks `text` as one piece, without building its values.
void check_in_pieces(const std::string& text) {
    bool given = false;
    json::check_utf8_pieces([&](char* buffer, std::size_t capacity) {
        if (given) return std::size_t{0};
        given = true;
        return text.copy(buffer, capacity);
    });
}

TEST(JsonParseInPieces, ChunksJoinUpAndPositionsCountTheWholeText) {
    const std::string text = "{\n  \"日本\": [1, 2.5, \"x\"],\r\n  \"b\": {\"c\": null}\n}";
    for (const std::size_t chunk_bytes : {1, 5, 1 << 20}) {
        EXPECT_EQ(parse_in_pieces(text, 3, chunk_bytes), json::parse(text)) << chunk_bytes;
    }
    const struct {
        std::string text;
        std::string message;
    } failures[] = {
        {"[1,\n2,\n\n", "4 行 1 列目（先頭から 8 文字の位置）に JSON の値がありません"},
        {"[\"日本\",\n  \"語\" x]", "2 行 7 列目（先頭から 13 文字の位置）に ']' か ',' がありません"},
        {"[1,\n 2", "2 行 3 列目（先頭から 6 文字の位置）に ']' か ',' がありません"},
        {"[1]\n\n x", "3 行 2 列目（先頭から 6 文字の位置）に JSON の値の後の余分な文字があります"},
        {"[\"a\n\"]", "1 行 4 列目（先頭から 3 文字の位置）の文字列の中に制御文字 U+000A がそのまま入っています"
                     "（\\u000A のようにエスケープしてください）"},
    };
    for (const auto& c : failures) {
        for (const std::size_t chunk_bytes : {1, 4, 1 << 20}) {
            try {
                parse_in_pieces(c.text, 2, chunk_bytes);
                ADD_FAILURE() << "parsed: " << c.text;
            } catch (const json::ParseError& error) {
                EXPECT_EQ(error.what(), c.message) << c.text << " in chunks of " << chunk_bytes;
            }
        }
    }
}

// As when the whole text is checked before it is parsed: bytes that are not UTF-8
// anywhere, even after a syntax error, are the error.
TEST(JsonParseInPieces, BadUtf8AnywhereComesBeforeASyntaxError) {
    for (const std::string& text : {std::string("[1, x]\n\n\"\xFF\""), std::string("[1]\n]\n\xC3")}) {
        for (const std::size_t chunk_bytes : {1, 3, 1 << 20}) {
            try {
                parse_in_pieces(text, 1, chunk_bytes);
                ADD_FAILURE() << "parsed: " << text;
            } catch (const json::DecodeError& error) {
                try {
                    json::check_utf8(text);
                } catch (const json::DecodeError& whole) {
                    EXPECT_STREQ(error.what(), whole.what());
                }
            } catch (const json::ParseError& error) {
                ADD_FAILURE() << error.what();
            }
        }
    }
}

// Lines far longer than the chunk size, as in a file without line feeds or with CR-only
// line ends, are cut between tokens: the reader never asks for more room than a chunk.
TEST(JsonParseInPieces, LongLinesAreReadInChunksBetweenTokens) {
    std::string entries;
    for (int i = 0; i < 20000; ++i) {
        entries += std::string(i == 0 ? "" : ",\r") + R"({"song_id": )" + std::to_string(i) +
                   R"(, "title": "曲, [x]: {y} \"z\" \\", "afp_data": ["", ""], "n": null})";
    }
    const std::string one_line = R"({"data_ver": 32, "data": [)" + entries + "]}";
    ASSERT_GT(one_line.size(), 1500000u);
    constexpr std::size_t CHUNK = 64 * 1024;
    std::size_t position = 0;
    std::size_t largest_request = 0;
    const Value value = json::parse_utf8_pieces(
        [&](char* buffer, std::size_t capacity) {
            largest_request = std::max(largest_request, capacity);
            const std::size_t n = std::min({capacity, std::size_t{5000}, one_line.size() - position});
            one_line.copy(buffer, n, position);
            position += n;
            return n;
        },
        {}, CHUNK);
    EXPECT_EQ(value, json::parse(one_line));
    EXPECT_LE(largest_request, CHUNK);

    // Only a single token longer than the chunk makes it grow; it still reads whole.
    const std::string long_string = "[1, \"" + std::string(3 * CHUNK, 'a') + "\", 2]";
    EXPECT_EQ(parse_in_pieces(long_string, 4096, CHUNK), json::parse(long_string));
}

TEST(JsonParse, NestingIsBoundedAtOneThousandLevels) {
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_NO_THROW(json::parse(nested(1000)));
    EXPECT_NO_THROW(check_in_pieces(nested(1000)));
    for (const auto& read : {std::function<void(const std::string&)>([](const std::string& t) { json::parse(t); }),
                             std::function<void(const std::string&)>(check_in_pieces)}) {
        try {
            read(nested(1001));
            ADD_FAILURE() << "1001 levels read";
        } catch (const json::ParseError& error) {
            EXPECT_STREQ(error.what(),
                         "1 行 1001 列目（先頭から 1000 文字の位置）で配列とオブジェクトの入れ子が 1000 段を超えています");
        }
    }
    // Far deeper input fails the same way instead of exhausting the stack.
    std::string deep_objects;
    for (int i = 0; i < 100000; ++i) deep_objects += "{\"a\": ";
    EXPECT_THROW(json::parse(deep_objects), json::ParseError);
    EXPECT_THROW(json::parse(std::string(1000000, '[')), json::ParseError);
}

}  // namespace
