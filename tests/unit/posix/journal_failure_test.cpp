// A recovery journal that cannot be written: its failure is told once, and what it holds
// is written as soon as the folder takes it again.
#include <gtest/gtest.h>

#include "journal_fixture.h"
#include "read_only_folder.h"

namespace {

using namespace journal_test;

TEST_F(JournalTest, AJournalThatCannotBeWrittenSaysSoOnceAndTriesAgain) {
    {
        ReadOnlyFolder read_only(folder_);
        if (!read_only.active()) GTEST_SKIP() << "the folder cannot be made read-only here";
        model_.delete_entry(0);
        const std::optional<std::string> failure = journal_->flush();
        ASSERT_TRUE(failure);
        EXPECT_NE(failure->find("recovery_"), std::string::npos);
        EXPECT_TRUE(journal_->has_pending());
        model_.delete_entry(0);
        EXPECT_FALSE(journal_->flush());
        EXPECT_TRUE(journal_->has_pending());
    }
    EXPECT_FALSE(journal_->flush());
    EXPECT_FALSE(journal_->has_pending());
    const std::unique_ptr<EditModel> replay = replayed();
    expect_alike(model_, *replay);
}

}  // namespace
