#include "json/value.h"

#include <cstring>
#include <limits>

namespace json {

Value::Value(BigInteger big) : holds_(Holds::BigInteger), payload_{.big = new BigInteger(std::move(big))} {}

Value::Value(std::string_view s) : holds_(Holds::String), payload_{.chars = nullptr} {
    if (s.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("JSON string longer than 4 GiB");
    size_ = static_cast<std::uint32_t>(s.size());
    if (!s.empty()) {
        payload_.chars = new char[s.size()];
        std::memcpy(payload_.chars, s.data(), s.size());
    }
}

Value::Value(Array a) : holds_(Holds::Array), payload_{.array = new Array(std::move(a))} {}

Value::Value(Object o) : holds_(Holds::Object), payload_{.object = new Object(std::move(o))} {}

Value::Value(const Value& other) {
    switch (other.holds_) {
        case Holds::BigInteger: payload_.big = new BigInteger(*other.payload_.big); break;
        case Holds::String:
            if (other.size_ > 0) {
                payload_.chars = new char[other.size_];
                std::memcpy(payload_.chars, other.payload_.chars, other.size_);
            }
            break;
        case Holds::Array: payload_.array = new Array(*other.payload_.array); break;
        case Holds::Object: payload_.object = new Object(*other.payload_.object); break;
        case Holds::Null:
        case Holds::Bool:
        case Holds::Int64:
        case Holds::Double: payload_ = other.payload_; break;
    }
    holds_ = other.holds_;
    size_ = other.size_;
}

Value& Value::operator=(const Value& other) {
    if (this != &other) *this = Value(other);
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) {
        release();
        holds_ = std::exchange(other.holds_, Holds::Null);
        size_ = other.size_;
        payload_ = other.payload_;
    }
    return *this;
}

void Value::release() noexcept {
    switch (holds_) {
        case Holds::BigInteger: delete payload_.big; break;
        case Holds::String: delete[] payload_.chars; break;
        case Holds::Array: delete payload_.array; break;
        case Holds::Object: delete payload_.object; break;
        case Holds::Null:
        case Holds::Bool:
        case Holds::Int64:
        case Holds::Double: break;
    }
    holds_ = Holds::Null;
}

bool Value::operator==(const Value& other) const {
    if (holds_ != other.holds_) return false;
    switch (holds_) {
        case Holds::Null: return true;
        case Holds::Bool: return payload_.boolean == other.payload_.boolean;
        case Holds::Int64: return payload_.int64 == other.payload_.int64;
        case Holds::BigInteger: return *payload_.big == *other.payload_.big;
        case Holds::Double: return payload_.number == other.payload_.number;
        case Holds::String: return as_string() == other.as_string();
        case Holds::Array: return *payload_.array == *other.payload_.array;
        case Holds::Object: return *payload_.object == *other.payload_.object;
    }
    return false;
}

KeyList::KeyList(std::vector<Key> keys) {
    if (!keys.empty()) shared_ = new Shared{std::move(keys), 1};
}

std::vector<Key>& KeyList::own() {
    if (shared_ == nullptr) {
        shared_ = new Shared{{}, 1};
    } else if (shared_->users > 1) {
        Shared* const copy = new Shared{shared_->keys, 1};
        --shared_->users;
        shared_ = copy;
    }
    return shared_->keys;
}

Object::Object(KeyList keys, std::vector<Value> values) : keys_(std::move(keys)), values_(std::move(values)) {
    if (keys_.size() != values_.size()) throw std::invalid_argument("an object needs one value per key");
}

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

void Object::reserve(std::size_t count) {
    values_.reserve(count);
    keys_.own().reserve(count);
}

void Object::erase(std::size_t index) {
    std::vector<Key>& keys = keys_.own();
    keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(index));
    values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(index));
}

// Like a mapping, equality ignores member order: two objects are equal when they hold
// the same keys with equal values.
bool Object::operator==(const Object& other) const {
    if (size() != other.size()) return false;
    for (std::size_t i = 0; i < size(); ++i) {
        // Same order is the usual case and needs no lookups.
        const Value* counterpart = keys_[i] == other.keys_[i] ? &other.values_[i] : other.find(keys_[i]);
        if (counterpart == nullptr || !(values_[i] == *counterpart)) return false;
    }
    return true;
}

}  // namespace json
