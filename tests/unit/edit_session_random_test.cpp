// The edit model and the form session against a reference that keeps whole copies of the
// document, over random sequences of what a user does.
#include <gtest/gtest.h>

#include <random>

#include "edit_session_check.h"
#include "temp_folder.h"
#include "support/program_files.h"

namespace {

class SeededChoices : public Choices {
public:
    explicit SeededChoices(unsigned seed) : random_(seed) {}
    std::size_t pick(std::size_t n) override { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
    bool exhausted() const override { return false; }

private:
    std::mt19937 random_;
};

// 40,000 operations; the fuzz target runs longer (scripts/fuzz).
constexpr unsigned SEEDS = 100;
constexpr std::size_t OPERATIONS = 400;

TEST(EditSession, AgreesWithTheReferenceOverRandomSequences) {
    // The commits' log lines go to a program folder of the test's own.
    const std::filesystem::path folder = make_temp_folder("edit_session");
    support::set_program_dir(folder);
    std::size_t operations = 0;
    for (unsigned seed = 1; seed <= SEEDS; ++seed) {
        SeededChoices choices(seed);
        const SessionCheckResult result = check_edit_session(choices, OPERATIONS);
        operations += result.operations;
        ASSERT_EQ(result.divergence, "") << "seed " << seed;
    }
    EXPECT_EQ(operations, SEEDS * OPERATIONS);
    std::filesystem::remove_all(folder);
}

}  // namespace
