// A recovery journal that cannot be written: its failure is told once, and what it holds
// is written as soon as the folder takes it again, whether the flush waits for the disk
// or leaves that wait to another thread.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "journal_fixture.h"
#include "read_only_folder.h"

namespace {

using namespace journal_test;

class JournalFailureTest : public JournalTest, public ::testing::WithParamInterface<bool> {
protected:
    std::optional<std::string> flush() { return GetParam() ? journal_->flush_in_background() : journal_->flush(); }
};

TEST_P(JournalFailureTest, AJournalThatCannotBeWrittenSaysSoOnceAndTriesAgain) {
    {
        ReadOnlyFolder read_only(folder_);
        if (!read_only.active()) GTEST_SKIP() << "the folder cannot be made read-only here";
        model_.delete_entry(0);
        const std::optional<std::string> failure = flush();
        ASSERT_TRUE(failure);
        EXPECT_NE(failure->find("recovery_"), std::string::npos);
        EXPECT_TRUE(journal_->has_pending());
        model_.delete_entry(0);
        EXPECT_FALSE(flush());
        EXPECT_TRUE(journal_->has_pending());
    }
    while (journal_->has_pending()) {
        ASSERT_FALSE(flush());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const std::unique_ptr<EditModel> replay = replayed();
    expect_alike(model_, *replay);
}

INSTANTIATE_TEST_SUITE_P(Journal, JournalFailureTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "in_background" : "waiting";
                         });

}  // namespace
