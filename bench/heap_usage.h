#pragma once
// Bytes currently allocated through malloc, and resident, for memory counters.
#include <cstddef>

namespace bench {

std::size_t heap_in_use();
// The process's resident memory now (Linux: /proc/self/statm).
std::size_t resident_bytes();

}  // namespace bench
