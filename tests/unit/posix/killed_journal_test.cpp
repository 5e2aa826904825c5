// An editor killed while it journals its changes (SIGKILL, at random moments, some right
// after a flush): the journal it leaves replays every change it flushed, onto the
// document as it was when the journal began.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

// The document after a change: its entries, marks and whether it is modified, and how many
// changes its journal holds (it begins again when the document is back at the file's).
struct Snapshot {
    std::vector<json::Value> entries;
    std::set<document::SongId> marks;
    bool modified;
    std::size_t journaled;
};

// How many changes past the last flush reported the kill may come: a few edits'.
constexpr std::size_t KILL_LATE = 100;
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
        std::vector<Snapshot> taken = {{model.entries(), model.marks(), model.is_modified(), 0}};
        model.listen([&](const ModelEvent& event) {
            if (!is_change(event.kind)) return;
            const std::size_t journaled = model.is_modified() ? taken.back().journaled + 1 : 0;
            taken.push_back({model.entries(), model.marks(), model.is_modified(), journaled});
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

        // The file and what its journal replays onto it (no journal: the document was back
        // at the file's) is the document as it was at the last flush reported, or later.
        EditModel fresh;
        load(fresh);
        std::size_t replayed = 0;
        if (const std::optional<editing::FoundJournal> found = find()) {
            const editing::ReplayResult result = editing::replay_journal(*found, fresh);
            EXPECT_EQ(result.replayed, result.total);
            replayed = result.replayed;
            editing::remove_journal(*found);
        }
        const std::vector<Snapshot> expected = snapshots(seed, flushed + KILL_LATE);
        const auto same = [&](const Snapshot& snapshot) {
            return snapshot.journaled == replayed && snapshot.modified == fresh.is_modified() &&
                   snapshot.marks == fresh.marks() && same_entries(snapshot.entries, fresh.entries());
        };
        EXPECT_TRUE(std::any_of(expected.begin() + static_cast<std::ptrdiff_t>(flushed), expected.end(), same));
    }
}

}  // namespace
