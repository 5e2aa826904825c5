#pragma once
#include <benchmark/benchmark.h>

#include <filesystem>

namespace bench {

// Reads `path` with read_json once per benchmark iteration; freeing the document is not
// timed. Returns the heap that the last loaded document took, per byte of the file.
double time_read_json(benchmark::State& state, const std::filesystem::path& path);

}  // namespace bench
