#pragma once
// In-memory JSON values for the data file and the settings file.
//
// Integers are exact: one that fits in 64 bits is held as int64_t, a larger one keeps
// its decimal digits as read, so writing it back gives the same digits.
// Objects keep their members in insertion order.
// Strings hold UTF-8; a lone surrogate (only reachable through a \uD800-style escape)
// is held in its three-byte generalised UTF-8 form and written back as the escape.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace json {

class Value;

// An integer too large for int64_t: its decimal digits, with a leading '-' when negative.
struct BigInteger {
    std::string digits;
    bool operator==(const BigInteger&) const = default;
};

struct Member;

// Insertion-ordered mapping from text keys to values.
class Object {
public:
    Object() = default;
    // The destructor, copies and moves need the complete Member: defined below it.
    Object(const Object& other);
    Object(Object&& other) noexcept;
    Object& operator=(const Object& other);
    Object& operator=(Object&& other) noexcept;
    ~Object();

    std::size_t size() const;
    bool empty() const;

    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    bool contains(std::string_view key) const { return find(key) != nullptr; }

    // Sets the value of `key`: an existing key keeps its place, a new one is appended.
    void set(std::string_view key, Value value);
    // Appends without looking for an existing key; the caller knows it is new.
    void append_new(std::string key, Value value);

    std::vector<Member>::const_iterator begin() const;
    std::vector<Member>::const_iterator end() const;
    std::vector<Member>& members() { return members_; }
    const std::vector<Member>& members() const { return members_; }

    // Equal when both hold the same keys with equal values, in whatever order.
    bool operator==(const Object& other) const;

private:
    std::vector<Member> members_;
};

using Array = std::vector<Value>;

class Value {
public:
    enum class Kind { Null, Bool, Integer, Double, String, Array, Object };

    Value() = default;  // null
    Value(std::nullptr_t) {}
    Value(bool b) : data_(b) {}
    Value(int i) : data_(static_cast<std::int64_t>(i)) {}
    Value(std::int64_t i) : data_(i) {}
    Value(BigInteger big) : data_(std::move(big)) {}
    Value(double d) : data_(d) {}
    Value(std::string s) : data_(std::move(s)) {}
    Value(const char* s) : data_(std::string(s)) {}
    Value(std::string_view s) : data_(std::string(s)) {}
    Value(Array a) : data_(std::move(a)) {}
    Value(Object o) : data_(std::move(o)) {}

    Kind kind() const {
        constexpr Kind KIND_OF_INDEX[] = {Kind::Null,   Kind::Bool,   Kind::Integer, Kind::Integer,
                                          Kind::Double, Kind::String, Kind::Array,   Kind::Object};
        return KIND_OF_INDEX[data_.index()];
    }
    bool is_null() const { return std::holds_alternative<std::monostate>(data_); }
    bool is_bool() const { return std::holds_alternative<bool>(data_); }
    bool is_integer() const { return is_int64() || is_big_integer(); }
    bool is_int64() const { return std::holds_alternative<std::int64_t>(data_); }
    bool is_big_integer() const { return std::holds_alternative<BigInteger>(data_); }
    bool is_double() const { return std::holds_alternative<double>(data_); }
    bool is_string() const { return std::holds_alternative<std::string>(data_); }
    bool is_array() const { return std::holds_alternative<Array>(data_); }
    bool is_object() const { return std::holds_alternative<Object>(data_); }

    bool as_bool() const { return std::get<bool>(data_); }
    std::int64_t as_int64() const { return std::get<std::int64_t>(data_); }
    const BigInteger& as_big_integer() const { return std::get<BigInteger>(data_); }
    double as_double() const { return std::get<double>(data_); }
    const std::string& as_string() const { return std::get<std::string>(data_); }
    const Array& as_array() const { return std::get<Array>(data_); }
    Array& as_array() { return std::get<Array>(data_); }
    const Object& as_object() const { return std::get<Object>(data_); }
    Object& as_object() { return std::get<Object>(data_); }

    // Structural equality; doubles compare by value, so NaN differs from itself.
    bool operator==(const Value& other) const { return data_ == other.data_; }

private:
    std::variant<std::monostate, bool, std::int64_t, BigInteger, double, std::string, Array, Object> data_;
};

struct Member {
    std::string key;
    Value value;
    bool operator==(const Member&) const = default;
};

// Object's members that need the complete Member (Clang instantiates them where they
// are defined, so they cannot be defined inside Object).
inline Object::Object(const Object& other) = default;
inline Object::Object(Object&& other) noexcept = default;
inline Object& Object::operator=(const Object& other) = default;
inline Object& Object::operator=(Object&& other) noexcept = default;
inline Object::~Object() = default;
inline std::size_t Object::size() const { return members_.size(); }
inline bool Object::empty() const { return members_.empty(); }

}  // namespace json
