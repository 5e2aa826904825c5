// The work of one search keystroke in the entry list: filter, sort, and the text of every
// row, on generated documents with Japanese titles and with ASCII titles.
#include <benchmark/benchmark.h>

#include <set>
#include <string>
#include <vector>

#include "bench/document_generator.h"
#include "editing/list_rules.h"

namespace {

std::vector<json::Value> entries_for(const benchmark::State& state) {
    std::vector<json::Value> entries = bench::generate_entries(static_cast<std::size_t>(state.range(0)));
    if (state.range(1) != 0) {
        // ASCII titles: the romanised title takes the title's place.
        for (json::Value& entry : entries) {
            json::Object& object = entry.as_object();
            object.set("title", *object.find("title_ascii"));
        }
    }
    return entries;
}

void search_keystroke(benchmark::State& state, const char* search_text, const char* mode) {
    const std::vector<json::Value> entries = entries_for(state);
    const std::set<std::int64_t> dirty = {1500, 2500};
    std::size_t rows = 0;
    for (auto _ : state) {
        std::vector<std::size_t> indices = editing::filter_entries(entries, editing::search_key(search_text));
        editing::sort_indices(entries, indices, mode);
        for (const std::size_t index : indices) benchmark::DoNotOptimize(editing::row_text(entries[index], dirty));
        rows = indices.size();
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// Arguments: entry count, ASCII titles (1) or Japanese ones (0).
void document_sizes(benchmark::internal::Benchmark* bench) {
    bench->ArgNames({"entries", "ascii"});
    for (const long count : {10'000L, 100'000L})
        for (const long ascii : {0L, 1L}) bench->Args({count, ascii});
    bench->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK_CAPTURE(search_keystroke, all_by_id, "", "song_id_asc")->Apply(document_sizes);
BENCHMARK_CAPTURE(search_keystroke, all_by_title_desc, "", "title_desc")->Apply(document_sizes);
BENCHMARK_CAPTURE(search_keystroke, latin_by_title, "dj", "title_asc")->Apply(document_sizes);
BENCHMARK_CAPTURE(search_keystroke, kanji_by_title_desc, "銀河", "title_desc")->Apply(document_sizes);
BENCHMARK_CAPTURE(search_keystroke, digits_by_id_desc, "10", "song_id_desc")->Apply(document_sizes);
BENCHMARK_CAPTURE(search_keystroke, no_match_by_artist, "zzz", "artist_asc")->Apply(document_sizes);

BENCHMARK_MAIN();
