#include <gtest/gtest.h>

#include <cmath>

#include "json/value.h"

namespace {

TEST(JsonObject, SetKeepsThePlaceOfAnExistingKey) {
    json::Object object;
    object.set("a", 1);
    object.set("b", 2);
    object.set("a", "changed");
    ASSERT_EQ(object.size(), 2u);
    EXPECT_EQ(object.members()[0].key, "a");
    EXPECT_EQ(object.members()[0].value, json::Value("changed"));
    EXPECT_EQ(object.find("b")->as_int64(), 2);
    EXPECT_EQ(object.find("c"), nullptr);
}

TEST(JsonObject, EqualityIgnoresMemberOrder) {
    json::Object ab, ba, other;
    ab.set("a", 1);
    ab.set("b", json::Array{json::Value(true)});
    ba.set("b", json::Array{json::Value(true)});
    ba.set("a", 1);
    other.set("a", 1);
    other.set("c", json::Array{json::Value(true)});
    EXPECT_EQ(ab, ba);
    EXPECT_NE(ab, other);
    EXPECT_NE(json::Value(ab), json::Value(json::Array{}));
    EXPECT_NE(json::Value(NAN), json::Value(NAN));
    EXPECT_NE(json::Value(1), json::Value(1.0));  // an integer is not a double
}

}  // namespace
