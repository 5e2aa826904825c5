/*
 * Checks the exact text the JSON writer produces. Doubles are first formatted alone by
 * json::format_finite_double, then whole values go through json::serialize with an indent step of
 * 2 or 4. The last two tests put json::parse in front of the writer: other layouts must settle
 * into one form, and text already in that form must come back unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "json/text.h"

namespace {

using json::Value;

TEST(FormatFiniteDouble, ShortestDigitsPlacedByExponent) {
    struct Case {
        double value;
        const char* text;
    };
    // From 1e-4 up to 1e15 the digits are written in full with at least one decimal; 1e-05 and
    // 1e16 switch to an exponent. 9007199254740993 is 2^53 + 1, which no double holds, so the
    // literal itself already rounds to 9007199254740992.
    const Case cases[] = {
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {100.0, "100.0"},
        {2.5, "2.5"},
        {-1.1, "-1.1"},
        {0.0001, "0.0001"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e15, "1000000000000000.0"},
        {9007199254740993.0, "9007199254740992.0"},
        {1e16, "1e+16"},
        {1e-05, "1e-05"},
        {1.5e-07, "1.5e-07"},
        {123456789012345678.0, "1.2345678901234568e+17"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {-2.5e-100, "-2.5e-100"},
    };
    for (const Case& c : cases) EXPECT_EQ(json::format_finite_double(c.value), c.text);
}

TEST(Serialize, ScalarsAndSpecialDoubles) {
    struct Case {
        Value value;
        const char* text;
    };
    // The type decides the form: the integer -42 gets no decimal point, the double 1e2 does. The
    // BigInteger is one below INT64_MIN, out of reach of a 64-bit integer.
    const Case cases[] = {
        {Value(), "null"},
        {Value(true), "true"},
        {Value(false), "false"},
        {Value(-42), "-42"},
        {Value(INT64_MIN), "-9223372036854775808"},
        {Value(json::BigInteger{"-9223372036854775809"}), "-9223372036854775809"},
        {Value(1e2), "100.0"},
        {Value(std::numeric_limits<double>::quiet_NaN()), "NaN"},
        {Value(HUGE_VAL), "Infinity"},
        {Value(-HUGE_VAL), "-Infinity"},
    };
    for (const Case& c : cases) EXPECT_EQ(json::serialize(c.value, 4), c.text);
}

TEST(Serialize, StringEscapes) {
    struct Case {
        std::string text;
        std::string written;
    };
    // The length 3 is needed because a std::string built from the bare literal would stop at its
    // leading NUL. ED A0 80 decodes to 0xD000 + (0x20 << 6) = U+D800, the first surrogate, and ED
    // BF BF to U+DFFF, the last.
    const Case cases[] = {
        {"tab\tline\nesc\x1b", R"("tab\tline\nesc\u001b")"},
        {"\"\\\b\f\r", R"("\"\\\b\f\r")"},
        {std::string("\0\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
        // Written as they are: the solidus, DEL, the line and paragraph separators, non-ASCII.
        {"a/b\x7f\u2028\u2029", "\"a/b\x7f\u2028\u2029\""},
        {"日本語のタイトル🎵", "\"日本語のタイトル🎵\""},
        {"\xED\x9F\xBF", "\"\xED\x9F\xBF\""},     // U+D7FF shares the lead byte of the surrogates
        {"\xED\xA0\x80", R"("\ud800")"},          // a lone surrogate goes back to its escape
        {"x\xED\xBF\xBFy", R"("x\udfffy")"},
    };
    for (const Case& c : cases) EXPECT_EQ(json::serialize(Value(c.text), 4), c.written);
}

TEST(Serialize, LayoutWithIndentStep) {
    const Value value = json::parse(R"({"a": {}, "b": [], "c": [1, {"d": null, "e": "x"}], "f": {"g": [true]}})");
    EXPECT_EQ(json::serialize(value, 2),
              "{\n"
              "  \"a\": {},\n"
              "  \"b\": [],\n"
              "  \"c\": [\n"
              "    1,\n"
              "    {\n"
              "      \"d\": null,\n"
              "      \"e\": \"x\"\n"
              "    }\n"
              "  ],\n"
              "  \"f\": {\n"
              "    \"g\": [\n"
              "      true\n"
              "    ]\n"
              "  }\n"
              "}");
    EXPECT_EQ(json::serialize(json::Object(), 4), "{}");
    EXPECT_EQ(json::serialize(json::Array(), 4), "[]");
}

// Text in other layouts comes out in the fixed one.
TEST(Serialize, NormalisesOtherLayouts) {
    struct Case {
        const char* input;
        const char* output;
    };
    // Numbers are written from their parsed value, not their spelling: "1E400" is beyond the
    // double range and becomes Infinity, and "-0" loses its sign as an integer while "-0.0" keeps
    // it as a double.
    const Case cases[] = {
        {"{\n  \"k\": [\n  1]}", "{\n    \"k\": [\n        1\n    ]\n}"},
        {"{\n\t\"k\":\t\"v\"\n}", "{\n    \"k\": \"v\"\n}"},
        {"{\r\n    \"k\": 1\r\n}", "{\n    \"k\": 1\n}"},
        {R"("\u00e9\/\u001B")", "\"é/\\u001b\""},
        {R"("\uD800")", R"("\ud800")"},
        {"1.10", "1.1"},
        {"1e2", "100.0"},
        {"1E400", "Infinity"},
        {"-0", "0"},
        {"-0.0", "-0.0"},
    };
    for (const Case& c : cases) EXPECT_EQ(json::serialize(json::parse(c.input), 4), c.output) << c.input;
}

TEST(Serialize, OwnOutputRoundTripsByteForByte) {
    // Both integers need more than 64 bits and would lose digits if they passed through a double.
    const std::string text =
        "{\n"
        "    \"big\": 123456789012345678901234567890,\n"
        "    \"negative_big\": -9223372036854775809,\n"
        "    \"special\": [\n"
        "        NaN,\n"
        "        Infinity,\n"
        "        -Infinity,\n"
        "        -0.0,\n"
        "        5e-324\n"
        "    ],\n"
        "    \"lone\": \"\\ud800 and \\udc00\",\n"
        "    \"text\": \"タイトル 🎵 \\t \\u001b\"\n"
        "}";
    EXPECT_EQ(json::serialize(json::parse(text), 4), text);
}

}  // namespace
