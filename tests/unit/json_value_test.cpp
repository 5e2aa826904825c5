/*
 * Pins down how JSON objects and values behave when they are built, compared, copied, moved and
 * read as the wrong kind. Objects keep insertion order but compare without it, and values own
 * their contents, so changing a copy leaves its original alone. Texts of up to 14 bytes are held
 * inside the value and longer ones apart, so the tests use lengths on both sides of that limit.
 * Reading a value as another kind throws KindError instead of converting it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "json/value.h"

namespace {

TEST(JsonObject, SetKeepsThePlaceOfAnExistingKey) {
    json::Object object;
    object.set("a", 1);
    object.set("b", 2);
    // Setting an existing key replaces its value, even with one of another kind, and adds no
    // member.
    object.set("a", "changed");
    ASSERT_EQ(object.size(), 2u);
    EXPECT_EQ(object.key(0), "a");
    EXPECT_EQ(object.value(0), json::Value("changed"));
    EXPECT_EQ(object.find("b")->as_int64(), 2);
    // A missing key gives a null pointer, so callers must check before they dereference.
    EXPECT_EQ(object.find("c"), nullptr);
}

TEST(JsonObject, EqualityIgnoresMemberOrder) {
    json::Object ab, ba, other;
    ab.set("a", 1);
    ab.set("b", json::Array{json::Value(true)});
    ba.set("b", json::Array{json::Value(true)});
    ba.set("a", 1);
    // `other` has the same size and values as `ab` and differs only in one key, so equality has to
    // match keys too.
    other.set("a", 1);
    other.set("c", json::Array{json::Value(true)});
    EXPECT_EQ(ab, ba);
    EXPECT_NE(ab, other);
    EXPECT_NE(json::Value(ab), json::Value(json::Array{}));
    // NaN differs from itself, as in IEEE arithmetic, so a value holding one never equals its own
    // copy.
    EXPECT_NE(json::Value(NAN), json::Value(NAN));
    EXPECT_NE(json::Value(1), json::Value(1.0));  // an integer is not a double
}

// Copies are deep and moves leave null behind, for every kind a value can hold.
TEST(JsonValue, CopyAndMoveEveryKind) {
    json::Object object;
    object.set("k", json::Array{json::Value("text"), json::Value()});
    const json::Value kinds[] = {json::Value(),      json::Value(true),
                                 json::Value(-7),    json::Value(json::BigInteger{"123456789012345678901234567890"}),
                                 json::Value(2.5),   json::Value(""),
                                 json::Value("14 bytes日本"),  // the longest text held in the value
                                 json::Value("15 bytes日本!"),
                                 json::Value("a text longer than sixteen bytes, 日本語"),
                                 json::Value(json::Array{json::Value(1), json::Value("x")}),
                                 json::Value(object)};
    for (const json::Value& original : kinds) {
        json::Value copy = original;
        EXPECT_EQ(copy, original);
        json::Value moved = std::move(copy);
        EXPECT_EQ(moved, original);
        EXPECT_TRUE(copy.is_null());  // what a move leaves behind
        // Starts as an integer so that the assignment has to replace contents of another kind.
        json::Value assigned = json::Value(1);
        assigned = moved;
        const json::Value& same = assigned;
        assigned = same;  // assigning a value to itself keeps it
        EXPECT_EQ(assigned, original);
        assigned = std::move(moved);
        EXPECT_EQ(assigned, original);
    }
    // A copy is independent of its original.
    json::Value first(object);
    json::Value second = first;
    second.as_object().set("k", 1);
    // The original still holds its two-element array after the copy's "k" became 1.
    EXPECT_EQ(first.as_object().find("k")->as_array().size(), 2u);
}

// Texts compare by their bytes, however long, whether held in the value or apart.
TEST(JsonValue, TextsOnBothSidesOfTheShortLength) {
    // The lengths are 0, 1, 14, 15 and 17 bytes, with the limit between the third and the fourth.
    for (const std::string text : {"", "x", "0123456789abcd", "0123456789abcde", "0123456789abcdef0"}) {
        SCOPED_TRACE(text);
        const json::Value value(text);
        EXPECT_TRUE(value.is_string());
        EXPECT_EQ(value.kind(), json::Value::Kind::String);
        EXPECT_EQ(value.as_string(), text);
        EXPECT_EQ(value, json::Value(std::string(text)));
        EXPECT_NE(value, json::Value(text + "!"));
        if (!text.empty()) {
            EXPECT_NE(value, json::Value(text.substr(1)));
        }
    }
    // The explicit length keeps the zero byte and what follows; a plain literal would end at "a".
    EXPECT_EQ(json::Value(std::string("a\0b", 3)).as_string(), std::string_view("a\0b", 3));
}

TEST(JsonValue, AskingForAnotherKindThrows) {
    EXPECT_THROW(json::Value("text").as_object(), json::KindError);
    EXPECT_THROW(json::Value(1).as_double(), json::KindError);
    EXPECT_THROW(json::Value(json::BigInteger{"99999999999999999999"}).as_int64(), json::KindError);
    EXPECT_THROW(json::Value().as_string(), json::KindError);
    // An integer beyond 64 bits still reports kind Integer, so the kind alone does not promise
    // that as_int64 will succeed.
    EXPECT_EQ(json::Value(json::BigInteger{"99999999999999999999"}).kind(), json::Value::Kind::Integer);
}

}  // namespace
