// The heap prefault faults in the heap's growth on a thread of its own while the builder
// fills that memory: what the builder wrote must stay as it wrote it.
#include "platform/heap_prefault.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace {

TEST(HeapPrefault, WhatTheHeapHoldsStaysAsWrittenWhileItsGrowthIsFaultedIn) {
    // More than one growth step of the heap, in blocks that come from the heap itself.
    constexpr std::size_t BLOCK_BYTES = std::size_t{1} << 20;
    constexpr std::size_t BLOCKS = 160;
    std::vector<std::unique_ptr<unsigned char[]>> blocks;
    {
        platform::HeapPrefault prefault;
        for (std::size_t i = 0; i < BLOCKS; ++i) {
            blocks.push_back(std::make_unique_for_overwrite<unsigned char[]>(BLOCK_BYTES));
            prefault.keep_up();
            std::fill_n(blocks.back().get(), BLOCK_BYTES, static_cast<unsigned char>(i + 1));
        }
    }
    for (std::size_t i = 0; i < BLOCKS; ++i) {
        const unsigned char expected = static_cast<unsigned char>(i + 1);
        const unsigned char* block = blocks[i].get();
        EXPECT_TRUE(std::all_of(block, block + BLOCK_BYTES, [expected](unsigned char b) { return b == expected; }))
            << "block " << i;
    }
}

}  // namespace
