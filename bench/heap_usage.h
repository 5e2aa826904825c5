#pragma once
// Bytes currently allocated through malloc, for memory counters.
#include <cstddef>

namespace bench {

std::size_t heap_in_use();

}  // namespace bench
