// An editor killed while it journals its changes (SIGKILL, at random moments, some right
// after a flush): the journal it leaves replays every change it flushed, and what it
// replays is the document as it was after that many changes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "journal_fixture.h"

namespace {

using namespace journal_test;

constexpr int KILLS = 20;

using editing::ModelEvent;

bool is_change(ModelEvent::Kind kind) { return kind != ModelEvent::Kind::loaded && kind != ModelEvent::Kind::saved; }

void kill_and_wait(pid_t child) {
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
}

// The document, its marks and whether it is modified after each change.
struct Snapshot {
    std::vector<json::Value> entries;
    std::set<document::SongId> marks;
    bool modified;
};

class KilledJournalTest : public JournalTest {
protected:
    // Edits with `seed` and flushes after each edit, telling `report` how many changes
    // each flush has written, until it is killed.
    [[noreturn]] void edit_until_killed(unsigned seed, int report) {
        EditModel model;
        load(model);
        editing::RecoveryJournal journal(model, folder_);
        journal.start(data_file_, fingerprint_);
        std::uint64_t changes = 0;
        model.listen([&](const ModelEvent& event) { changes += is_change(event.kind) ? 1 : 0; });
        RandomEdits edits(seed);
        while (true) {
            edits.step(model, [] {});  // no saves: every change stays in the journal
            if (journal.flush()) _exit(2);
            if (write(report, &changes, sizeof changes) != sizeof changes) _exit(3);
        }
    }

    // The same edits made here: the document after each of the first `count` changes.
    std::vector<Snapshot> snapshots(unsigned seed, std::size_t count) {
        EditModel model;
        load(model);
        std::vector<Snapshot> taken = {{model.entries(), model.marks(), model.is_modified()}};
        model.listen([&](const ModelEvent& event) {
            if (is_change(event.kind)) taken.push_back({model.entries(), model.marks(), model.is_modified()});
        });
        RandomEdits edits(seed);
        while (taken.size() <= count) edits.step(model, [] {});
        return taken;
    }
};

TEST_F(KilledJournalTest, EveryFlushedChangeIsReplayed) {
    journal_.reset();
    std::mt19937 random(7);
    for (int kill = 0; kill < KILLS; ++kill) {
        SCOPED_TRACE(kill);
        const unsigned seed = 100 + static_cast<unsigned>(kill);
        int channel[2];
        ASSERT_EQ(pipe(channel), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(channel[0]);
            edit_until_killed(seed, channel[1]);
        }
        close(channel[1]);
        // Some flushes, then the kill: at once after one, or while the next is made.
        const int reports = 5 + static_cast<int>(random() % 60);
        std::uint64_t flushed = 0;
        for (int i = 0; i < reports; ++i)
            ASSERT_EQ(read(channel[0], &flushed, sizeof flushed), ssize_t(sizeof flushed));
        if (kill % 2 == 1) std::this_thread::sleep_for(std::chrono::microseconds(random() % 2000));
        kill_and_wait(child);
        close(channel[0]);

        const std::optional<editing::FoundJournal> found = find();
        ASSERT_TRUE(found);
        EditModel fresh;
        load(fresh);
        const editing::ReplayResult result = editing::replay_journal(*found, fresh);
        EXPECT_EQ(result.replayed, result.total);
        EXPECT_GE(result.replayed, flushed);
        const Snapshot expected = snapshots(seed, result.replayed)[result.replayed];
        EXPECT_TRUE(same_entries(fresh.entries(), expected.entries));
        EXPECT_EQ(fresh.marks(), expected.marks);
        EXPECT_EQ(fresh.is_modified(), expected.modified);
        editing::remove_journal(*found);
    }
}

}  // namespace
