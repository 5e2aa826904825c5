// Reads one data file once, in a process that has done nothing else, as the editor does
// at start-up. Prints the seconds the read took (elapsed and processor time) and the
// heap the loaded document holds per byte of the file: "elapsed cpu memory_ratio".
// For scripts/bench:  fresh_read FILE
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>

#include "bench/heap_usage.h"
#include "document/data_file.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fresh_read FILE\n");
        return 2;
    }
    try {
        const std::filesystem::path path = argv[1];
        const std::size_t heap_before = bench::heap_in_use();
        const std::clock_t cpu_start = std::clock();
        const auto start = std::chrono::steady_clock::now();
        const json::Object document = document::read_json(path);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        const double cpu = static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
        const double memory_ratio = static_cast<double>(bench::heap_in_use() - heap_before) /
                                    static_cast<double>(std::filesystem::file_size(path));
        std::printf("%.6f %.6f %.4f\n", elapsed.count(), cpu, memory_ratio);
        std::fflush(stdout);
        // The editor keeps its document; freeing it here would only lengthen the run.
        std::_Exit(0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fresh_read: %s\n", e.what());
        return 1;
    }
}
