// The review of a save on a generated document of 100,000 songs: some songs changed, the
// document perhaps sorted in another order, or every song changed, as when another program
// rewrote the file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/document_generator.h"
#include "editing/save_review.h"

namespace {

json::Object file_document(std::vector<json::Value> entries) {
    json::Object file;
    file.set("data_ver", 32);
    file.set("data", json::Array(std::move(entries)));
    return file;
}

// Arguments: entry count, how many songs changed (every n-th gets a new title; every
// fifth of those a new song id as well), and whether the document is in reverse order.
void review(benchmark::State& state) {
    const std::size_t count = static_cast<std::size_t>(state.range(0));
    const std::size_t changed = static_cast<std::size_t>(state.range(1));
    const json::Object file = file_document(bench::generate_entries(count));
    std::vector<json::Value> entries = file.find("data")->as_array();
    const std::size_t step = count / changed;
    for (std::size_t i = 0; i < count; i += step) {
        json::Object& entry = entries[i].as_object();
        entry.set("title", "新しい題名 " + std::to_string(i));
        if (i % (5 * step) == 0) entry.set("song_id", static_cast<std::int64_t>(5'000'000 + i));
    }
    if (state.range(2) != 0) std::reverse(entries.begin(), entries.end());
    editing::SaveReview result;
    for (auto _ : state) result = editing::review_save(file, 32, entries);
    state.counters["changed"] = static_cast<double>(result.changed);
    state.counters["added"] = static_cast<double>(result.added);
    state.counters["moved"] = static_cast<double>(result.moved);
}

}  // namespace

BENCHMARK(review)
    ->ArgNames({"entries", "changed", "reversed"})
    ->Args({100'000, 1'000, 0})
    ->Args({100'000, 1'000, 1})
    ->Args({100'000, 100'000, 0})
    ->Unit(benchmark::kMillisecond);
