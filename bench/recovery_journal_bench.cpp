// The recovery journal's cost per change on a generated document of 100,000 songs: a
// typing commit, a Sort that moves one song, a Delete and a New, each made without a
// journal (journal:0) and with one (journal:1), the difference being the journal's
// work; and the flush of one change, written and waited for on the disk.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/document_generator.h"
#include "bench/scratch_folder.h"
#include "document/song_id.h"
#include "editing/edit_model.h"
#include "editing/recovery_journal.h"

namespace {

constexpr std::size_t SONGS = 100'000;

// A model of SONGS songs, and with `journaled` its journal, started, in a scratch folder.
struct JournaledModel {
    explicit JournaledModel(bool journaled) : folder("recovery_journal_bench") {
        model.load(json::Value(32), bench::generate_entries(SONGS));
        if (!journaled) return;
        journal = std::make_unique<editing::RecoveryJournal>(model, folder.path());
        journal->start(folder.path() / "music_data.json", document::FileFingerprint{});
    }

    bench::ScratchFolder folder;
    editing::EditModel model;
    std::unique_ptr<editing::RecoveryJournal> journal;
};

json::Object with_title(const editing::EditModel& model, std::size_t index, const std::string& title) {
    json::Object entry = model.entries()[index].as_object();
    entry.set("title", title);
    return entry;
}

void typing_commit(benchmark::State& state) {
    JournaledModel m(state.range(0) != 0);
    std::size_t n = 0;
    for (auto _ : state) {
        // A run of typing into one song's title: each commit grows the run's step.
        m.model.commit(SONGS / 2, with_title(m.model, SONGS / 2, "題名 " + std::to_string(++n)), {"typing title", {}});
    }
}

void sort_moving_one_song(benchmark::State& state) {
    JournaledModel m(state.range(0) != 0);
    std::int64_t id = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The last song gets the lowest song id: the sort moves it alone, to the front.
        json::Object entry = m.model.entries().back().as_object();
        entry.set("song_id", --id);
        m.model.commit(m.model.entries().size() - 1, entry, {});
        state.ResumeTiming();
        m.model.sort_by_song_id();
    }
}

void delete_song(benchmark::State& state) {
    JournaledModel m(state.range(0) != 0);
    for (auto _ : state) m.model.delete_entry(m.model.entries().size() / 2);
}

void new_song(benchmark::State& state) {
    JournaledModel m(state.range(0) != 0);
    document::SongId next = document::next_free_song_id(m.model.entries());
    for (auto _ : state) {
        m.model.add_new_entry(next);
        next = next.next();
    }
}

void flush_one_change(benchmark::State& state) {
    JournaledModel m(true);
    std::size_t n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        m.model.commit(SONGS / 2, with_title(m.model, SONGS / 2, "題名 " + std::to_string(++n)), {});
        state.ResumeTiming();
        if (m.journal->flush()) state.SkipWithError("the flush failed");
    }
}

}  // namespace

BENCHMARK(typing_commit)->ArgName("journal")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(sort_moving_one_song)->ArgName("journal")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(delete_song)->ArgName("journal")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(new_song)->ArgName("journal")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(flush_one_change)->Unit(benchmark::kMicrosecond);
