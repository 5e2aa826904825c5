/*
 * Gives JSON values their ownership of heap blocks and objects their paired key and value lists. A
 * value stores small content in itself and otherwise points to one block that it alone owns;
 * copying duplicates that block, moving hands it over and leaves null behind, and release() frees
 * it. An object keeps key i and value i at the same index, and its key list may be shared with
 * other objects until a change goes through own(). Two comparisons run recursively over nested
 * values: == by meaning, identical() by written form.
 */
#include "json/value.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace json {

// from_chars must both succeed and consume the whole text for the 64-bit form.
// "9223372036854775807" becomes an int64_t; "9223372036854775808" is out of range, so its digits
// are kept as text.
Value integer_from_decimal(std::string_view digits) {
    std::int64_t small = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), small);
    if (error == std::errc() && end == digits.data() + digits.size()) return Value(small);
    return Value(BigInteger{std::string(digits)});
}

Value::Value(BigInteger big) : storage_{.wide = {Holds::BigInteger, 0, {.big = new BigInteger(std::move(big))}}} {}

// 14 bytes still fit in the value, 15 go to a heap block. Equality relies on this fixed boundary,
// since it first compares how the two values are held.
Value::Value(std::string_view s) {
    if (s.size() <= SHORT_TEXT_BYTES) {
        storage_.short_text.holds = Holds::ShortString;
        storage_.short_text.size = static_cast<std::uint8_t>(s.size());
        // An empty view may have a null data pointer, which memcpy must not get even for zero
        // bytes.
        if (!s.empty()) std::memcpy(storage_.short_text.chars, s.data(), s.size());
        return;
    }
    // The size field has 32 bits; a longer text would be stored with a truncated length.
    if (s.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("JSON string longer than 4 GiB");
    char* const chars = new char[s.size()];
    std::memcpy(chars, s.data(), s.size());
    storage_.wide = {Holds::String, static_cast<std::uint32_t>(s.size()), {.chars = chars}};
}

Value::Value(Array a) : storage_{.wide = {Holds::Array, 0, {.array = new Array(std::move(a))}}} {}

Value::Value(Object o) : storage_{.wide = {Holds::Object, 0, {.object = new Object(std::move(o))}}} {}

// The bitwise copy briefly holds the other value's pointer, and the switch replaces it with a new
// block. If an allocation throws, this value's destructor does not run, so the other's block is
// not freed.
Value::Value(const Value& other) : storage_(other.storage_) {
    Payload& payload = storage_.wide.payload;
    switch (other.holds()) {
        case Holds::BigInteger: payload.big = new BigInteger(*payload.big); break;
        case Holds::String: {
            char* const chars = new char[storage_.wide.size];
            std::memcpy(chars, payload.chars, storage_.wide.size);
            payload.chars = chars;
            break;
        }
        case Holds::Array: payload.array = new Array(*payload.array); break;
        // Copies the member values deeply, while the key list stays shared.
        case Holds::Object: payload.object = new Object(*payload.object); break;
        case Holds::Null:
        case Holds::Bool:
        case Holds::Int64:
        case Holds::Double:
        case Holds::ShortString: break;  // all of it is in the value
    }
}

Value& Value::operator=(const Value& other) {
    // The copy is complete before the old content is released, so a failed allocation leaves this
    // value unchanged, and `other` may lie inside this value's own array or object.
    if (this != &other) *this = Value(other);
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) {
        release();
        storage_ = other.storage_;
        other.storage_.wide.holds = Holds::Null;
    }
    return *this;
}

void Value::release() noexcept {
    const Payload& payload = storage_.wide.payload;
    switch (holds()) {
        case Holds::BigInteger: delete payload.big; break;
        case Holds::String: delete[] payload.chars; break;
        case Holds::Array: delete payload.array; break;
        case Holds::Object: delete payload.object; break;
        case Holds::Null:
        case Holds::Bool:
        case Holds::Int64:
        case Holds::Double:
        case Holds::ShortString: break;
    }
    // Becoming null keeps the destructor from freeing the block a second time.
    storage_.wide.holds = Holds::Null;
}

bool Value::operator==(const Value& other) const {
    // An integer never equals a double here: 1 and 1.0 are held differently.
    if (holds() != other.holds()) return false;
    const Payload& mine = storage_.wide.payload;
    const Payload& theirs = other.storage_.wide.payload;
    switch (holds()) {
        case Holds::Null: return true;
        case Holds::Bool: return mine.boolean == theirs.boolean;
        case Holds::Int64: return mine.int64 == theirs.int64;
        case Holds::BigInteger: return *mine.big == *theirs.big;
        case Holds::Double: return mine.number == theirs.number;
        case Holds::ShortString:
        case Holds::String: return as_string() == other.as_string();
        case Holds::Array: return *mine.array == *theirs.array;
        case Holds::Object: return *mine.object == *theirs.object;
    }
    return false;
}

// An empty list gets no shared block, so keys_ stays without a value.
KeyList::KeyList(std::vector<Key> keys) {
    if (!keys.empty()) keys_ = Shared<std::vector<Key>>(std::move(keys));
}

Object::Object(KeyList keys, std::vector<Value> values) : keys_(std::move(keys)), values_(std::move(values)) {
    // Checks the members, because the parameters have already been moved from.
    if (keys_.size() != values_.size()) throw std::invalid_argument("an object needs one value per key");
}

// A linear scan in insertion order; the pointer lasts only until the values are reallocated or
// shifted.
const Value* Object::find(std::string_view key) const {
    for (std::size_t i = 0; i < values_.size(); ++i) {
        if (keys_[i] == key) return &values_[i];
    }
    return nullptr;
}

Value* Object::find(std::string_view key) {
    return const_cast<Value*>(std::as_const(*this).find(key));
}

void Object::set(std::string_view key, Value value) {
    if (Value* existing = find(key)) {
        *existing = std::move(value);
        return;
    }
    append_new(key, std::move(value));
}

// own() detaches a shared key list first, so other objects don't gain the key.
void Object::append_new(std::string_view key, Value value) {
    std::vector<Key>& keys = keys_.own();
    keys.emplace_back(key);
    try {
        values_.push_back(std::move(value));
    } catch (...) {
        keys.pop_back();  // one value per key, also when memory runs out
        throw;
    }
}

// Detaches a shared key list as well, so reserving on a copied object already costs a copy of its
// keys.
void Object::reserve(std::size_t count) {
    values_.reserve(count);
    keys_.own().reserve(count);
}

// `index` must be below size(). own() comes before either removal, so failing to copy a shared
// list leaves keys and values paired.
void Object::erase(std::size_t index) {
    std::vector<Key>& keys = keys_.own();
    keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(index));
    values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(index));
}

// Like a mapping, equality ignores member order: two objects are equal when they hold
// the same keys with equal values.
bool Object::operator==(const Object& other) const {
    // Equal sizes keep other.keys_[i] in range below, and with distinct keys make a one-way search
    // enough.
    if (size() != other.size()) return false;
    for (std::size_t i = 0; i < size(); ++i) {
        // Same order is the usual case and needs no lookups.
        const Value* counterpart = keys_[i] == other.keys_[i] ? &other.values_[i] : other.find(keys_[i]);
        if (counterpart == nullptr || !(values_[i] == *counterpart)) return false;
    }
    return true;
}

bool identical(const Value& a, const Value& b) {
    // kind() reports both integer forms as Integer; is_int64() tells them apart.
    if (a.kind() != b.kind() || a.is_int64() != b.is_int64()) return false;
    switch (a.kind()) {
        case Value::Kind::Double:
            // NaNs can differ in their bits, so they are matched before the bit comparison, which
            // separates 0.0 from -0.0.
            if (std::isnan(a.as_double())) return std::isnan(b.as_double());
            return std::bit_cast<std::uint64_t>(a.as_double()) == std::bit_cast<std::uint64_t>(b.as_double());
        case Value::Kind::Array: {
            const Array& x = a.as_array();
            const Array& y = b.as_array();
            return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), identical);
        }
        case Value::Kind::Object: {
            const Object& x = a.as_object();
            const Object& y = b.as_object();
            if (x.size() != y.size()) return false;
            for (std::size_t i = 0; i < x.size(); ++i) {
                if (x.key(i) != y.key(i) || !identical(x.value(i), y.value(i))) return false;
            }
            return true;
        }
        case Value::Kind::Null:
        case Value::Kind::Bool:
        case Value::Kind::Integer:
        case Value::Kind::String: return a == b;
    }
    return false;
}

}  // namespace json
