// Reading and writing generated data files of 1,000 to 100,000 entries.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>

#include "bench/document_generator.h"
#include "bench/read_timing.h"
#include "bench/scratch_folder.h"
#include "document/data_file.h"

namespace {

namespace fs = std::filesystem;

const fs::path& bench_folder() {
    static const bench::ScratchFolder folder("json_bench");  // removed when the program ends
    return folder.path();
}

// One generated file per size, written once and shared by the benchmarks.
const fs::path& data_file_of(std::size_t entries) {
    // Map nodes stay put when other sizes are added, so a returned reference holds until the
    // program ends.
    static std::map<std::size_t, fs::path> files;
    auto found = files.find(entries);
    // The first benchmark to ask for a size generates its file here, ahead of its timed loop; 1000
    // gives music_data_1000.json.
    if (found == files.end()) {
        const fs::path path = bench_folder() / ("music_data_" + std::to_string(entries) + ".json");
        document::write_json(path, json::Value(32), bench::generate_entries(entries));
        found = files.emplace(entries, path).first;
    }
    return found->second;
}

void BM_ReadJson(benchmark::State& state) {
    const fs::path& path = data_file_of(static_cast<std::size_t>(state.range(0)));
    // The loop over the state runs inside this call, so the iteration count read below is final
    // only after it.
    state.counters["memory_per_file_byte"] = bench::time_read_json(state, path);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(path)));
}

void BM_WriteJson(benchmark::State& state) {
    const fs::path& source = data_file_of(static_cast<std::size_t>(state.range(0)));
    // Parsed once, ahead of the loop, so that only writing is timed; entries refers into this
    // object, which must outlive it.
    const json::Object document = document::read_json(source);
    const auto& entries = document.find("data")->as_array();
    const fs::path target = bench_folder() / "written.json";
    // Each pass writes the same target again, so its size after the loop is that of one pass.
    for (auto _ : state) document::write_json(target, *document.find("data_ver"), entries);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(target)));
}

void BM_DocumentText(benchmark::State& state) {
    const json::Object document = document::read_json(data_file_of(static_cast<std::size_t>(state.range(0))));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = document::document_text(*document.find("data_ver"), document.find("data")->as_array());
        // The last length stands for every pass, since the document does not change between them.
        bytes = text.size();
        // Makes the text count as used, so the compiler cannot drop the work of building it.
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

}  // namespace

BENCHMARK(BM_ReadJson)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteJson)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentText)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
