#pragma once
// Object keys, shared between the objects that use the same key.
//
// A document with a hundred thousand objects that all use the same few dozen keys would
// otherwise hold millions of copies of the same texts. The parser gives every member
// with the same key text one shared key, and copying a key or an object copies no text.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace json {

class Key {
public:
    explicit Key(std::string_view text) : shared_(new Shared{std::string(text), 1}) {}

    Key(const Key& other) noexcept : shared_(other.shared_) {
        if (shared_ != nullptr) ++shared_->users;
    }
    Key(Key&& other) noexcept : shared_(std::exchange(other.shared_, nullptr)) {}
    Key& operator=(Key other) noexcept {
        std::swap(shared_, other.shared_);
        return *this;
    }
    ~Key() {
        if (shared_ != nullptr && --shared_->users == 0) delete shared_;
    }

    std::string_view text() const { return shared_ != nullptr ? std::string_view(shared_->text) : std::string_view(); }
    operator std::string_view() const { return text(); }

    friend bool operator==(const Key& a, const Key& b) { return a.text() == b.text(); }
    friend bool operator==(const Key& key, std::string_view text) { return key.text() == text; }

private:
    // The count is not atomic: values are never shared between threads.
    struct Shared {
        std::string text;
        std::size_t users;
    };
    Shared* shared_;
};

}  // namespace json
