// The problem list on a generated document: the first full check after a load, and an
// edit of one song followed through, with the texts of every row the window draws again.
// A realistic document has a problem in a few songs; the worst one in every song.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/document_generator.h"
#include "editing/problem_list.h"

namespace {

// Arguments: entry count, and whether every song has a problem (1) or about one in
// fifty (0): a level stored as text, an empty title, a song id shared with the next song.
std::vector<json::Value> document_with_problems(const benchmark::State& state) {
    std::vector<json::Value> entries = bench::generate_entries(static_cast<std::size_t>(state.range(0)));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        json::Object& entry = entries[i].as_object();
        if (state.range(1) != 0 || i % 100 == 0) entry.set("SPN_level", "7");
        if (i % 300 == 0) entry.set("title", "");
        if (i % 200 == 0 && i + 1 < entries.size()) entry.set("song_id", static_cast<std::int64_t>(1000 + i + 1));
    }
    return entries;
}

void first_check(benchmark::State& state) {
    const std::vector<json::Value> entries = document_with_problems(state);
    std::size_t rows = 0;
    for (auto _ : state) {
        editing::ProblemList list;
        list.check(entries);
        rows = list.rows().size();
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// The texts of the rows an update names, as the window draws them.
std::size_t draw(const editing::ProblemList& list, const editing::ProblemRowsUpdate& update,
                 const std::vector<json::Value>& entries) {
    std::size_t drawn = 0;
    const auto draw_rows = [&](std::size_t first, std::size_t count) {
        for (std::size_t row = first; row < first + count; ++row) {
            benchmark::DoNotOptimize(list.cells(row, entries));
            ++drawn;
        }
    };
    if (update.all) draw_rows(0, list.rows().size());
    for (const editing::RowSplice& splice : update.splices) draw_rows(splice.at, splice.inserted);
    return drawn;
}

// Each iteration edits one song in the middle and follows it: the title emptied and given
// back, which adds and removes a row; or the song id set to that of the next song and
// back, which makes and breaks a shared id.
void edit_one_song(benchmark::State& state, const char* key) {
    std::vector<json::Value> entries = document_with_problems(state);
    editing::ProblemList list;
    list.check(entries);
    const std::size_t index = entries.size() / 2 + 7;
    json::Object& entry = entries[index].as_object();
    const json::Value original = *entry.find(key);
    const json::Value other = std::string_view(key) == "title" ? json::Value("") : *entries[index + 1].as_object().find(key);
    bool changed = false;
    std::size_t drawn = 0;
    for (auto _ : state) {
        changed = !changed;
        entry.set(key, changed ? other : original);
        drawn += draw(list, list.follow(editing::DocumentChange::edited(index), entries), entries);
    }
    state.counters["rows"] = static_cast<double>(list.rows().size());
    state.counters["drawn"] = benchmark::Counter(static_cast<double>(drawn), benchmark::Counter::kAvgIterations);
}

void document_sizes(benchmark::internal::Benchmark* bench) {
    bench->ArgNames({"entries", "all_songs"});
    for (const long all_songs : {0L, 1L}) bench->Args({100'000, all_songs});
    bench->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(first_check)->Apply(document_sizes);
BENCHMARK_CAPTURE(edit_one_song, title, "title")->Apply(document_sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(edit_one_song, song_id, "song_id")->Apply(document_sizes)->Unit(benchmark::kMicrosecond);
