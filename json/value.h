#pragma once
// In-memory JSON values for the data file and the settings file.
//
// Integers are exact: one that fits in 64 bits is held as int64_t, a larger one keeps
// its decimal digits as read, so writing it back gives the same digits.
// Objects keep their members in insertion order.
// Strings hold UTF-8; a lone surrogate (only reachable through a \uD800-style escape)
// is held in its three-byte generalised UTF-8 form and written back as the escape.
//
// A value takes 16 bytes: null, booleans and numbers are held in it, strings, arrays and
// objects in one heap block each. A large song list holds millions of values, and the
// memory a fresh process fills for the first time is most of what reading it costs.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/key.h"

namespace json {

class Value;
class Object;
using Array = std::vector<Value>;

// An integer too large for int64_t: its decimal digits, with a leading '-' when negative.
struct BigInteger {
    std::string digits;
    bool operator==(const BigInteger&) const = default;
};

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
    Value(bool b) noexcept : holds_(Holds::Bool), payload_{.boolean = b} {}
    Value(int i) noexcept : holds_(Holds::Int64), payload_{.int64 = i} {}
    Value(std::int64_t i) noexcept : holds_(Holds::Int64), payload_{.int64 = i} {}
    Value(BigInteger big);
    Value(double d) noexcept : holds_(Holds::Double), payload_{.number = d} {}
    Value(std::string_view s);
    Value(const std::string& s) : Value(std::string_view(s)) {}
    Value(const char* s) : Value(std::string_view(s)) {}
    Value(Array a);
    Value(Object o);

    Value(const Value& other);
    Value(Value&& other) noexcept : holds_(other.holds_), size_(other.size_), payload_(other.payload_) {
        other.holds_ = Holds::Null;  // the heap block, if any, now belongs to this value
    }
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value() {
        if (holds_ >= Holds::BigInteger) release();  // a heap block to free
    }

    Kind kind() const {
        constexpr Kind KIND_OF[] = {Kind::Null,    Kind::Bool,   Kind::Integer, Kind::Double,
                                    Kind::Integer, Kind::String, Kind::Array,   Kind::Object};
        return KIND_OF[static_cast<int>(holds_)];
    }
    bool is_null() const { return holds_ == Holds::Null; }
    bool is_bool() const { return holds_ == Holds::Bool; }
    bool is_integer() const { return is_int64() || is_big_integer(); }
    bool is_int64() const { return holds_ == Holds::Int64; }
    bool is_big_integer() const { return holds_ == Holds::BigInteger; }
    bool is_double() const { return holds_ == Holds::Double; }
    bool is_string() const { return holds_ == Holds::String; }
    bool is_array() const { return holds_ == Holds::Array; }
    bool is_object() const { return holds_ == Holds::Object; }

    // Each throws KindError when the value holds another kind.
    bool as_bool() const { return checked(Holds::Bool).boolean; }
    std::int64_t as_int64() const { return checked(Holds::Int64).int64; }
    const BigInteger& as_big_integer() const { return *checked(Holds::BigInteger).big; }
    double as_double() const { return checked(Holds::Double).number; }
    std::string_view as_string() const { return std::string_view(checked(Holds::String).chars, size_); }
    const Array& as_array() const { return *checked(Holds::Array).array; }
    Array& as_array() { return *checked(Holds::Array).array; }
    const Object& as_object() const { return *checked(Holds::Object).object; }
    Object& as_object() { return *checked(Holds::Object).object; }

    // Structural equality; doubles compare by value, so NaN differs from itself.
    bool operator==(const Value& other) const;

private:
    // The kinds from BigInteger on own a heap block.
    enum class Holds : std::uint8_t { Null, Bool, Int64, Double, BigInteger, String, Array, Object };
    // What a value holds in itself; which member is in use follows from holds_.
    union Payload {
        bool boolean;
        std::int64_t int64;
        double number;
        char* chars;  // a string's bytes, not terminated; null for the empty string
        BigInteger* big;
        Array* array;
        Object* object;
    };

    const Payload& checked(Holds holds) const {
        if (holds_ != holds) throw KindError("the JSON value is of another kind");
        return payload_;
    }
    void release() noexcept;

    Holds holds_ = Holds::Null;
    std::uint32_t size_ = 0;  // bytes of a string
    Payload payload_{.int64 = 0};
};

// The keys of an object, in their order. The objects of one document mostly have the
// same keys in the same order, such as the entries of a song list, and share one list:
// each object then holds only its values. Changing the keys of an object whose list is
// shared first gives it a list of its own.
class KeyList {
public:
    KeyList() = default;
    explicit KeyList(std::vector<Key> keys);
    KeyList(const KeyList& other) noexcept : shared_(other.shared_) {
        if (shared_ != nullptr) ++shared_->users;
    }
    KeyList(KeyList&& other) noexcept : shared_(std::exchange(other.shared_, nullptr)) {}
    KeyList& operator=(KeyList other) noexcept {
        std::swap(shared_, other.shared_);
        return *this;
    }
    ~KeyList() {
        if (shared_ != nullptr && --shared_->users == 0) delete shared_;
    }

    std::size_t size() const { return shared_ != nullptr ? shared_->keys.size() : 0; }
    const Key& operator[](std::size_t i) const { return shared_->keys[i]; }
    // The keys, for changing them: no other object sees the change.
    std::vector<Key>& own();

private:
    // The count is not atomic: values are never shared between threads.
    struct Shared {
        std::vector<Key> keys;
        std::size_t users;
    };
    Shared* shared_ = nullptr;  // null while there are no keys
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

}  // namespace json
