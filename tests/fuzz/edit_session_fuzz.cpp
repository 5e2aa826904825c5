// The edit model and the form session against their reference, over the operations the
// input's bytes choose: a longer and more varied run than the unit test's seeds.
#include <cstdio>
#include <cstdlib>

#include "edit_session_check.h"
#include "fuzz_support.h"

namespace {

class ByteChoices : public Choices {
public:
    ByteChoices(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}
    std::size_t pick(std::size_t n) override {
        if (at_ >= size_) return 0;
        return data_[at_++] % n;
    }
    bool exhausted() const override { return at_ >= size_; }

private:
    const unsigned char* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

constexpr std::size_t MOST_OPERATIONS = 2000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    static const ScratchFile scratch("unused");  // the program's folder, for the log lines
    ByteChoices choices(data, size);
    const SessionCheckResult result = check_edit_session(choices, MOST_OPERATIONS);
    if (!result.divergence.empty()) {
        std::fprintf(stderr, "%s\n", result.divergence.c_str());
        std::abort();
    }
    return 0;
}
