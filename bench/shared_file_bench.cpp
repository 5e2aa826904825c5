// Benchmarks on one data file named by the environment, for scripts/bench, which times
// a peer implementation on the same file:
//   EDITOR_BENCH_FILE=path [EDITOR_BENCH_ENTRIES=n] editor_bench --benchmark_filter=BM_SharedFile
// The file is generated with n entries (100,000 by default) when it does not exist.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/document_generator.h"
#include "bench/read_timing.h"
#include "document/data_file.h"

namespace {

namespace fs = std::filesystem;

constexpr int RUNS = 3;

void ensure_generated(const fs::path& path) {
    if (fs::exists(path)) return;
    const char* entries = std::getenv("EDITOR_BENCH_ENTRIES");
    const std::size_t count = entries != nullptr ? std::stoull(entries) : 100000;
    document::write_json(path, json::Value(32), bench::generate_entries(count));
}

void read_shared_file(benchmark::State& state, const fs::path& path) {
    ensure_generated(path);
    state.counters["memory_per_file_byte"] = bench::time_read_json(state, path);
    state.counters["file_bytes"] = static_cast<double>(fs::file_size(path));
}

void write_shared_file(benchmark::State& state, const fs::path& path) {
    ensure_generated(path);
    const json::Object document = document::read_json(path);
    const fs::path target = path.parent_path() / ("written_by_editor_bench_" + path.filename().string());
    for (auto _ : state) {
        document::write_json(target, *document.find("data_ver"), document.find("data")->as_array());
    }
    fs::remove(target);
}

const bool registered = [] {
    const char* file = std::getenv("EDITOR_BENCH_FILE");
    if (file == nullptr) return false;
    const fs::path path = file;
    benchmark::RegisterBenchmark("BM_SharedFileRead", read_shared_file, path)
        ->Iterations(RUNS)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_SharedFileWrite", write_shared_file, path)
        ->Iterations(RUNS)->UseRealTime()->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
