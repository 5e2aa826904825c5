// The history held to its bound at 100,000 songs: rounds of (change one song id, Sort by
// song_id), each round two steps, as the issue of a sort that kept a permutation of every
// entry showed. Counters: the model's own estimate of the history, the heap and the
// resident memory it grew by, and the steps kept.
#include <benchmark/benchmark.h>

#include <cstddef>

#include "bench/document_generator.h"
#include "bench/heap_usage.h"
#include "editing/edit_model.h"

namespace {

void BM_IdChangesAndSorts(benchmark::State& state) {
    const std::size_t rounds = static_cast<std::size_t>(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        editing::EditModel model;
        model.load(json::Value(32), bench::generate_entries(static_cast<std::size_t>(state.range(0))));
        const std::size_t heap_before = bench::heap_in_use();
        const std::size_t resident_before = bench::resident_bytes();
        state.ResumeTiming();
        for (std::size_t round = 0; round < rounds; ++round) {
            // A song near the front gets an id past every other: the sort moves it to the end.
            const std::size_t index = round % 1000;
            json::Object entry = model.entries()[index].as_object();
            entry.set("song_id", static_cast<std::int64_t>(10'000'000 + round));
            model.commit(index, entry, {});
            model.sort_by_song_id();
        }
        state.PauseTiming();
        state.counters["history_MiB"] = static_cast<double>(model.history_bytes()) / (1 << 20);
        state.counters["heap_growth_MiB"] =
            static_cast<double>(bench::heap_in_use() - heap_before) / (1 << 20);
        state.counters["resident_growth_MiB"] =
            (static_cast<double>(bench::resident_bytes()) - static_cast<double>(resident_before)) / (1 << 20);
        state.counters["steps"] = static_cast<double>(model.step_count());
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_IdChangesAndSorts)->Args({100'000, 1'000})->Iterations(1)->Unit(benchmark::kMillisecond);
