/*
 * Runs the benchmark loop itself and samples the heap around each parse, so a caller must not loop
 * over the state again.
 */
#include "bench/read_timing.h"

#include "bench/heap_usage.h"
#include "document/data_file.h"

namespace bench {

double time_read_json(benchmark::State& state, const std::filesystem::path& path) {
    const auto file_size = static_cast<double>(std::filesystem::file_size(path));
    double memory_ratio = 0;
    for (auto _ : state) {
        const std::size_t before = heap_in_use();
        json::Object document = document::read_json(path);
        memory_ratio = static_cast<double>(heap_in_use() - before) / file_size;
        state.PauseTiming();
        // Emptied while paused, so that the next pass takes its baseline without this document.
        document = json::Object();
        state.ResumeTiming();
    }
    return memory_ratio;
}

}  // namespace bench
