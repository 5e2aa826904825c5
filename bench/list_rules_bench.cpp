// The rules' work of one search keystroke in the entry list: filter, sort, and the row of
// every kept entry with its song id for the mark, on generated documents with Japanese titles and with ASCII
// titles; with what the list keeps from earlier keystrokes, and as the first search after
// a load, which works out everything.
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
    const std::set<document::SongId> dirty = {1500, 2500};
    const bool first_after_load = state.range(2) != 0;
    editing::EntryListCache cache;
    std::size_t rows = 0;
    for (auto _ : state) {
        if (first_after_load) cache = editing::EntryListCache();
        std::vector<std::size_t> indices = cache.filter(entries, editing::search_key(search_text));
        cache.sort(entries, indices, mode);
        for (const std::size_t index : indices) {
            benchmark::DoNotOptimize(dirty.contains(cache.song_id(entries, index)));
        }
        rows = indices.size();
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// Arguments: entry count, ASCII titles (1) or Japanese ones (0), first search after a
// load (1) or a later keystroke (0).
void document_sizes(benchmark::internal::Benchmark* bench) {
    bench->ArgNames({"entries", "ascii", "first"});
    for (const long count : {10'000L, 100'000L})
        for (const long ascii : {0L, 1L})
            for (const long first : {0L, 1L}) bench->Args({count, ascii, first});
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
