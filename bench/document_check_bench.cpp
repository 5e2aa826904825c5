// The check of every song that a read makes, on generated documents: with integer song ids,
// as the editor writes them, and with every song id held as a text, the slowest kind to
// convert. BM_ReadJson (json_bench.cpp) gives the read that it adds to.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/document_generator.h"
#include "document/document_check.h"

namespace {

// Arguments: entry count, song ids as texts (1) or integers (0).
void BM_CheckEntries(benchmark::State& state) {
    std::vector<json::Value> entries = bench::generate_entries(static_cast<std::size_t>(state.range(0)));
    if (state.range(1) != 0) {
        for (json::Value& entry : entries) {
            json::Value& song_id = *entry.as_object().find("song_id");
            song_id = json::Value(std::to_string(song_id.as_int64()));
        }
    }
    for (auto _ : state) document::check_entries(entries);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

}  // namespace

BENCHMARK(BM_CheckEntries)
    ->ArgNames({"entries", "text_ids"})
    ->Args({10'000, 0})
    ->Args({100'000, 0})
    ->Args({100'000, 1})
    ->Unit(benchmark::kMillisecond);
