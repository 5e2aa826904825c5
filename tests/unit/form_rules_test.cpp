/*
 * Checks the rules that carry a song between stored JSON and the text fields of a form. Stored
 * values become text through text_form and field_text_for; text becomes values through int_or and
 * collect_form, which throw a FormError naming the field they refuse. merge_preserve_unknown lays
 * a collected entry over a stored one. The Collect fixture stands in for the form with a map of
 * texts, which a test fills before it collects.
 */
#include "editing/form_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "document/song_entry.h"
#include "document/text_form.h"

namespace {

using editing::collect_form;
using editing::FormError;
using editing::int_or;

TEST(TextForm, WritesEachKindAsShown) {
    // A value reads differently alone and inside a container. Alone, a string is bare and the
    // words are True, None and nan; inside an array the text is JSON, with quotes, escapes, true,
    // null and NaN. A whole double keeps its point, so 2.0 does not read as the integer 2.
    const std::pair<json::Value, std::string> cases[] = {
        {json::Value("テキスト "), "テキスト "},
        {json::Value(-5), "-5"},
        {json::Value(json::BigInteger{"-99999999999999999999"}), "-99999999999999999999"},
        {json::Value(2.0), "2.0"},
        {json::Value(1.5), "1.5"},
        {json::Value(0.0001), "0.0001"},
        {json::Value(1e-05), "1e-05"},
        {json::Value(1e16), "1e+16"},
        {json::Value(std::nan("")), "nan"},
        {json::Value(std::numeric_limits<double>::infinity()), "inf"},
        {json::Value(-std::numeric_limits<double>::infinity()), "-inf"},
        {json::Value(true), "True"},
        {json::Value(false), "False"},
        {json::Value(), "None"},
        {json::Value(json::Array{}), "[]"},
        {json::Value(json::Object{}), "{}"},
        {json::Value(json::Array{"", ""}), R"(["", ""])"},
        {json::Value(json::Array{nullptr, true, 1.5, std::nan(""), json::Array{1}}), "[null, true, 1.5, NaN, [1]]"},
        {json::Value(json::Array{"q\"\\\n\x1b/é", "\xed\xa0\x80"}), R"(["q\"\\\n\u001b/é", "\ud800"])"},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(document::text_form(value), expected) << expected;

    // Set b first, then a: the expected text shows insertion order, not sorted keys.
    json::Object object;
    object.set("b", 1);
    object.set("a", json::Array{json::Value(-std::numeric_limits<double>::infinity())});
    EXPECT_EQ(document::text_form(object), R"({"b": 1, "a": [-Infinity]})");
}

TEST(IntOr, ReadsWholeNumbersAndFallsBackWhenEmpty) {
    // White space alone, U+3000 included, gives the fallback 7. 9223372036854775807 is the largest
    // int64; a longer number becomes a BigInteger without its leading zeros.
    const std::pair<std::string, json::Value> cases[] = {
        {"", 7},
        {" \u3000\t", 7},
        {"１２", 12},
        {"1_000", 1000},
        {"007", 7},
        {"+5", 5},
        {"-0", 0},
        {"\u3000 -42 \u3000", -42},
        {"9223372036854775807", INT64_MAX},
        {"99999999999999999999", json::BigInteger{"99999999999999999999"}},  // no size limit
        {"-0099999999999999999999", json::BigInteger{"-99999999999999999999"}},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(int_or("volume", text, 7), expected) << text;
}

TEST(IntOr, RejectsOtherTextNamingTheKey) {
    // Near misses of the accepted forms: an underscore must stand singly between digits, a sign
    // needs digits after it, and 1.0 and 1e3 are refused although their values are whole.
    for (const char* text : {"1.0", "1e3", "0x10", "1 2", "+", "1__0", "_1", "1_", "abc"}) {
        try {
            int_or("font_idx", text, 0);
            ADD_FAILURE() << text;
        } catch (const FormError& e) {
            EXPECT_EQ(std::string(e.what()), "font_idx は整数で入力してください") << text;
            EXPECT_EQ(e.key, "font_idx");
        }
    }
}

// Form texts by key; keys not given read as empty fields.
class Collect : public ::testing::Test {
protected:
    json::Object collect() {
        return collect_form([this](std::string_view key) {
            const auto found = texts.find(std::string(key));
            return found == texts.end() ? std::string() : found->second;
        });
    }
    // Turns both outcomes into a string, so that one table can hold failures and successes.
    std::string error_of_collect() {
        try {
            collect();
        } catch (const FormError& e) {
            // The error names its field, which the form marks.
            EXPECT_EQ(std::string(e.what()).rfind(e.key + " ", 0), 0u) << e.key;
            return e.what();
        }
        return "no error";
    }

    std::map<std::string, std::string> texts;
};

TEST_F(Collect, EmptyFormGivesDefaultsAndFixedValuesInKeyOrder) {
    const json::Object entry = collect();
    // An ASSERT, because the loop below reads key(i) up to KNOWN_KEY_COUNT and would run past the
    // end of a shorter entry.
    ASSERT_EQ(entry.size(), document::KNOWN_KEY_COUNT);
    for (std::size_t i = 0; i < document::KNOWN_KEY_COUNT; ++i) EXPECT_EQ(entry.key(i), document::KEY_ORDER[i]);
    EXPECT_EQ(*entry.find("song_id"), json::Value(0));
    EXPECT_EQ(*entry.find("volume"), json::Value(100));
    EXPECT_EQ(*entry.find("DPL_level"), json::Value(0));
    EXPECT_EQ(*entry.find("splittable_diff"), json::Value(1));
    EXPECT_EQ(*entry.find("SPB_ident"), json::Value(48));
    EXPECT_EQ(*entry.find("subtitle"), json::Value(""));
    EXPECT_EQ(*entry.find("afp_data"), json::Value(json::Array(10, json::Value(""))));
}

TEST_F(Collect, TakesTextsUntrimmedAndNumbersAsIntegers) {
    // Only numbers are normalised: the song_id text becomes 1001, while an artist of one U+3000 is
    // stored as typed. A volume of "0" is a value, not an empty field, so the default 100 does not
    // replace it.
    texts = {{"song_id", "\u3000１００１"}, {"title", "  曲名 "}, {"artist", "\u3000"}, {"bga_filename", "a.mp4"},
             {"bga_delay", "-120"}, {"SPA_level", "99"}, {"volume", "0"}};
    const json::Object entry = collect();
    EXPECT_EQ(*entry.find("song_id"), json::Value(1001));
    EXPECT_EQ(*entry.find("title"), json::Value("  曲名 "));
    EXPECT_EQ(*entry.find("artist"), json::Value("\u3000"));
    EXPECT_EQ(*entry.find("bga_filename"), json::Value("a.mp4"));
    EXPECT_EQ(*entry.find("bga_delay"), json::Value(-120));
    EXPECT_EQ(*entry.find("SPA_level"), json::Value(99));
    EXPECT_EQ(*entry.find("volume"), json::Value(0));
}

TEST_F(Collect, FirstInvalidFieldInCollectionOrderNamesTheError) {
    struct Case {
        std::map<std::string, std::string> texts;
        std::string message;
    };
    // The cases with two bad fields fix the order song_id, font_idx, game_version, levels, volume,
    // bga_delay. SPN_level 100 is reported ahead of the unreadable DPB_level, so the range is
    // checked field by field, not after all texts are parsed. The last case holds both ends of the
    // range.
    const Case cases[] = {
        {{{"song_id", "x"}, {"font_idx", "x"}}, "song_id は整数で入力してください"},
        {{{"font_idx", "x"}, {"game_version", "x"}}, "font_idx は整数で入力してください"},
        {{{"game_version", "x"}, {"SPB_level", "x"}}, "game_version は整数で入力してください"},
        {{{"SPN_level", "100"}, {"DPB_level", "x"}}, "SPN_level は 0〜99 で入力してください"},
        {{{"SPN_level", "abc"}}, "SPN_level は整数で入力してください"},
        {{{"DPL_level", "-1"}, {"volume", "x"}}, "DPL_level は 0〜99 で入力してください"},
        {{{"volume", "1.5"}, {"bga_delay", "x"}}, "volume は整数で入力してください"},
        {{{"bga_delay", "0x10"}}, "bga_delay は整数で入力してください"},
        {{{"SPB_level", "99"}, {"DPL_level", "0"}}, "no error"},
    };
    for (const auto& c : cases) {
        // Replaces the whole map, so that no bad text of the case before can name the error.
        texts = c.texts;
        EXPECT_EQ(error_of_collect(), c.message);
    }
}

TEST(MergePreserveUnknown, KeepsStoredKeysInPlaceAndAppendsMissingKnownKeys) {
    // Known keys stand between two unknown ones, so a merge that rebuilt the entry from KEY_ORDER
    // would fail. The text "0100" gives way to the integer 100: the type is replaced along with
    // the value.
    json::Object old;
    old.set("custom", json::Array{1, 2});
    old.set("title", "old title");
    old.set("song_id", "0100");
    old.set("zz_note", "keep me");

    json::Object collected = document::default_entry();
    collected.set("song_id", 100);
    collected.set("title", "new title");

    const json::Object merged = editing::merge_preserve_unknown(old, collected);

    // Replacing a value does not move its key, so the loop leaves out title and song_id and
    // appends just the known keys the stored entry lacks.
    std::vector<std::string> expected_keys = {"custom", "title", "song_id", "zz_note"};
    for (const std::string_view key : document::KEY_ORDER)
        if (key != "title" && key != "song_id") expected_keys.emplace_back(key);
    std::vector<std::string> keys;
    for (const json::Member member : merged) keys.push_back(std::string(member.key));
    EXPECT_EQ(keys, expected_keys);
    EXPECT_EQ(*merged.find("custom"), json::Value(json::Array{1, 2}));
    EXPECT_EQ(*merged.find("zz_note"), json::Value("keep me"));
    EXPECT_EQ(*merged.find("song_id"), json::Value(100));
    EXPECT_EQ(*merged.find("title"), json::Value("new title"));
    // The merge builds a new object and leaves the stored entry as it was.
    EXPECT_EQ(*old.find("title"), json::Value("old title"));
}

TEST(FieldTextFor, ShowsStoredValueOrTheDefault) {
    // Stored values are shown without being checked: "0100" keeps its zero, and level 150 appears
    // although collecting would refuse it. Keys not set here show their defaults.
    json::Object entry;
    entry.set("song_id", "0100");
    entry.set("title", 12);
    entry.set("font_idx", 1.5);
    entry.set("SPB_level", 150);
    const std::pair<std::string, std::string> cases[] = {
        {"song_id", "0100"}, {"title", "12"},     {"font_idx", "1.5"}, {"SPB_level", "150"},
        {"volume", "100"},   {"DPL_level", "0"},  {"artist", ""},      {"bga_delay", "0"},
    };
    for (const auto& [key, expected] : cases) EXPECT_EQ(editing::field_text_for(entry, key), expected) << key;
}

TEST(FormFields, NumericFieldsAreTheFifteenFocusOutFields) {
    std::vector<std::string_view> numeric;
    for (const editing::FormField& field : editing::FORM_FIELDS)
        if (editing::is_numeric_field(field.key)) numeric.push_back(field.key);
    EXPECT_EQ(numeric.size(), 15u);
    EXPECT_FALSE(editing::is_numeric_field("title"));
    EXPECT_FALSE(editing::is_numeric_field("texture_title"));
    // FIRST_LEVEL_FIELD is a position in FORM_FIELDS, so a field added ahead of the levels has to
    // move it.
    EXPECT_EQ(editing::FORM_FIELDS[editing::FIRST_LEVEL_FIELD].key, "SPB_level");
}

}  // namespace
