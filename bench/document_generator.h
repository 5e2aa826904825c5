#pragma once
// Realistic song list documents for the benchmarks: full entries in key order with
// Japanese titles, genres and artists, and a few keys outside the known set.
#include <cstddef>
#include <vector>

#include "json/value.h"

namespace bench {

std::vector<json::Value> generate_entries(std::size_t count);

}  // namespace bench
