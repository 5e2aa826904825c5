#include "json/value.h"

namespace json {

const Value* Object::find(std::string_view key) const {
    for (const Member& member : members_) {
        if (member.key == key) return &member.value;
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
    members_.push_back(Member{std::string(key), std::move(value)});
}

void Object::append_new(std::string key, Value value) {
    members_.push_back(Member{std::move(key), std::move(value)});
}

std::vector<Member>::const_iterator Object::begin() const { return members_.begin(); }
std::vector<Member>::const_iterator Object::end() const { return members_.end(); }

// Like a mapping, equality ignores member order: two objects are equal when they hold
// the same keys with equal values.
bool Object::operator==(const Object& other) const {
    if (members_.size() != other.members_.size()) return false;
    for (std::size_t i = 0; i < members_.size(); ++i) {
        const Member& mine = members_[i];
        const Member& theirs = other.members_[i];
        // Same order is the usual case and needs no lookups.
        const Value* counterpart = mine.key == theirs.key ? &theirs.value : other.find(mine.key);
        if (counterpart == nullptr || !(mine.value == *counterpart)) return false;
    }
    return true;
}

}  // namespace json
