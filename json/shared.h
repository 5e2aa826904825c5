#pragma once
// A value that copies share instead of duplicating: the shared key texts and key lists
// of a document. The last copy frees it; changing it through own() first gives the
// changing copy a value of its own when others share it.
#include <cstddef>
#include <utility>

namespace json {

template <typename T>
class Shared {
public:
    Shared() = default;  // no value yet
    explicit Shared(T value) : block_(new Block{std::move(value), 1}) {}
    Shared(const Shared& other) noexcept : block_(other.block_) {
        if (block_ != nullptr) ++block_->users;
    }
    Shared(Shared&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
    Shared& operator=(Shared other) noexcept {
        std::swap(block_, other.block_);
        return *this;
    }
    ~Shared() {
        if (block_ != nullptr && --block_->users == 0) delete block_;
    }

    // The value; null when there is none yet.
    const T* get() const { return block_ != nullptr ? &block_->value : nullptr; }
    // Whether both are copies of one value, which then needs looking at only once.
    bool shares_value_with(const Shared& other) const { return block_ != nullptr && block_ == other.block_; }

    // The value, for changing it: a default one when there is none yet, a copy of the
    // shared one when other copies share it.
    T& own() {
        if (block_ == nullptr) {
            block_ = new Block{T(), 1};
        } else if (block_->users > 1) {
            Block* const copy = new Block{block_->value, 1};
            --block_->users;
            block_ = copy;
        }
        return block_->value;
    }

private:
    // The count is not atomic: values are never shared between threads.
    struct Block {
        T value;
        std::size_t users;
    };
    Block* block_ = nullptr;
};

}  // namespace json
