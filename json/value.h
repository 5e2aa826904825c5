#pragma once
// In-memory JSON values for the data file and the settings file.
//
// Integers are exact: one that fits in 64 bits is held as int64_t, a larger one keeps
// its decimal digits as read, so writing it back gives the same digits.
// Objects keep their members in insertion order.
// Strings hold UTF-8; a lone surrogate (only reachable through a \uD800-style escape)
// is held in its three-byte generalised UTF-8 form and written back as the escape.
//
// A value takes 16 bytes: null, booleans, numbers and texts of up to 14 bytes are held in
// it; longer texts, arrays and objects in one heap block each. A large song list holds
// millions of values, and the memory a fresh process fills for the first time is most of
// what reading it costs.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/key.h"
#include "json/shared.h"

namespace json {

class Value;
class Object;
using Array = std::vector<Value>;

// An integer too large for int64_t: its decimal digits, with a leading '-' when negative.
struct BigInteger {
    std::string digits;
    bool operator==(const BigInteger&) const = default;
};

// The integer whose decimal text is `digits` ("-" before a negative one, no leading
// zeros): held in 64 bits where it fits, else as a BigInteger.
Value integer_from_decimal(std::string_view digits);

// Asking a value for a kind that it does not hold, such as as_object() of a string.
class KindError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class Value {
public:
    enum class Kind { Null, Bool, Integer, Double, String, Array, Object };

    Value() noexcept = default;  // null
    Value(std::nullptr_t) noexcept {}
    Value(bool b) noexcept : storage_{.wide = {Holds::Bool, 0, {.boolean = b}}} {}
    Value(int i) noexcept : storage_{.wide = {Holds::Int64, 0, {.int64 = i}}} {}
    Value(std::int64_t i) noexcept : storage_{.wide = {Holds::Int64, 0, {.int64 = i}}} {}
    Value(BigInteger big);
    Value(double d) noexcept : storage_{.wide = {Holds::Double, 0, {.number = d}}} {}
    Value(std::string_view s);
    Value(const std::string& s) : Value(std::string_view(s)) {}
    Value(const char* s) : Value(std::string_view(s)) {}
    Value(Array a);
    Value(Object o);

    Value(const Value& other);
    Value(Value&& other) noexcept : storage_(other.storage_) {
        other.storage_.wide.holds = Holds::Null;  // the heap block, if any, now belongs to this value
    }
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value() {
        if (holds() >= Holds::BigInteger) release();  // a heap block to free
    }

    Kind kind() const {
        constexpr Kind KIND_OF[] = {Kind::Null,   Kind::Bool,    Kind::Integer, Kind::Double, Kind::String,
                                    Kind::Integer, Kind::String, Kind::Array,   Kind::Object};
        return KIND_OF[static_cast<int>(holds())];
    }
    bool is_null() const { return holds() == Holds::Null; }
    bool is_bool() const { return holds() == Holds::Bool; }
    bool is_integer() const { return is_int64() || is_big_integer(); }
    bool is_int64() const { return holds() == Holds::Int64; }
    bool is_big_integer() const { return holds() == Holds::BigInteger; }
    bool is_double() const { return holds() == Holds::Double; }
    bool is_string() const { return holds() == Holds::String || holds() == Holds::ShortString; }
    bool is_array() const { return holds() == Holds::Array; }
    bool is_object() const { return holds() == Holds::Object; }

    // Each throws KindError when the value holds another kind. The text of as_string()
    // lives as long as the value stays where it is: a short text is held in the value.
    bool as_bool() const { return checked(Holds::Bool).boolean; }
    std::int64_t as_int64() const { return checked(Holds::Int64).int64; }
    const BigInteger& as_big_integer() const { return *checked(Holds::BigInteger).big; }
    double as_double() const { return checked(Holds::Double).number; }
    std::string_view as_string() const {
        if (holds() == Holds::ShortString) return std::string_view(storage_.short_text.chars, storage_.short_text.size);
        return std::string_view(checked(Holds::String).chars, storage_.wide.size);
    }
    const Array& as_array() const { return *checked(Holds::Array).array; }
    Array& as_array() { return *checked(Holds::Array).array; }
    const Object& as_object() const { return *checked(Holds::Object).object; }
    Object& as_object() { return *checked(Holds::Object).object; }

    // Structural equality; doubles compare by value, so NaN differs from itself.
    bool operator==(const Value& other) const;

private:
    // The kinds from BigInteger on own a heap block. A text of up to SHORT_TEXT_BYTES bytes
    // is a ShortString, a longer one a String, so that equal texts are always held alike.
    enum class Holds : std::uint8_t { Null, Bool, Int64, Double, ShortString, BigInteger, String, Array, Object };
    // What a value holds besides a short text; which member is in use follows from holds.
    union Payload {
        bool boolean;
        std::int64_t int64;
        double number;
        char* chars;  // a string's bytes, not terminated
        BigInteger* big;
        Array* array;
        Object* object;
    };
    static constexpr std::size_t SHORT_TEXT_BYTES = 14;
    // Both begin with what the value holds, so either tells it. Short texts, such as the
    // artists and file names of a song list, then need no heap block of their own.
    union Storage {
        struct {
            Holds holds;
            std::uint32_t size;  // bytes of a String
            Payload payload;
        } wide;
        struct {
            Holds holds;
            std::uint8_t size;
            char chars[SHORT_TEXT_BYTES];
        } short_text;
    };

    Holds holds() const { return storage_.wide.holds; }
    const Payload& checked(Holds holds) const {
        if (this->holds() != holds) throw KindError("the JSON value is of another kind");
        return storage_.wide.payload;
    }
    void release() noexcept;

    Storage storage_{.wide = {Holds::Null, 0, {.int64 = 0}}};
};

// The keys of an object, in their order. The objects of one document mostly have the
// same keys in the same order, such as the entries of a song list, and share one list:
// each object then holds only its values. Changing the keys of an object whose list is
// shared first gives it a list of its own.
class KeyList {
public:
    KeyList() = default;
    explicit KeyList(std::vector<Key> keys);

    std::size_t size() const { return keys_.get() != nullptr ? keys_.get()->size() : 0; }
    const Key& operator[](std::size_t i) const { return (*keys_.get())[i]; }
    // Whether both lists are one shared list (and so hold the same keys in the same order).
    bool shared_with(const KeyList& other) const { return keys_.shares_value_with(other.keys_); }
    // The keys, for changing them: no other object sees the change.
    std::vector<Key>& own() { return keys_.own(); }

private:
    Shared<std::vector<Key>> keys_;  // none while there are no keys
};

// One member of an object, as its iteration shows it.
struct Member {
    const Key& key;
    const Value& value;
};

// Insertion-ordered mapping from text keys to values.
class Object {
public:
    Object() = default;
    // The members keys[i]: values[i]; the key list may be shared with other objects.
    Object(KeyList keys, std::vector<Value> values);

    std::size_t size() const { return values_.size(); }
    bool empty() const { return values_.empty(); }
    // The key and the value of the member at `index`, in insertion order.
    const Key& key(std::size_t index) const { return keys_[index]; }
    const Value& value(std::size_t index) const { return values_[index]; }
    Value& value(std::size_t index) { return values_[index]; }

    // Whether both objects share one key list: then they have the same keys in the same
    // order (never true for objects without keys).
    bool shares_keys_with(const Object& other) const { return keys_.shared_with(other.keys_); }

    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    bool contains(std::string_view key) const { return find(key) != nullptr; }

    // Sets the value of `key`: an existing key keeps its place, a new one is appended.
    void set(std::string_view key, Value value);
    // Appends without looking for an existing key; the caller knows it is new.
    void append_new(std::string_view key, Value value);
    // Room for `count` members in all.
    void reserve(std::size_t count);
    // Removes the member at `index`; those after it move up.
    void erase(std::size_t index);

    class Iterator {
    public:
        Iterator(const Object& object, std::size_t index) : object_(&object), index_(index) {}
        Member operator*() const { return Member{object_->key(index_), object_->value(index_)}; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        bool operator==(const Iterator& other) const { return index_ == other.index_; }

    private:
        const Object* object_;
        std::size_t index_;
    };
    Iterator begin() const { return Iterator(*this, 0); }
    Iterator end() const { return Iterator(*this, size()); }

    // Equal when both hold the same keys with equal values, in whatever order.
    bool operator==(const Object& other) const;

private:
    KeyList keys_;
    std::vector<Value> values_;
};

// Whether both values are written as the same JSON text: as ==, except that doubles
// compare by what is written for them (every NaN alike, 0.0 apart from -0.0) and the
// members of objects by their order as well.
bool identical(const Value& a, const Value& b);

}  // namespace json
