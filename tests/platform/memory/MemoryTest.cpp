/*
 * Checks that the live heap count rises by at least an 8 MiB block while it is held and falls by
 * as much once freed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/memory/Memory.h"

TEST(Memory, LiveHeapBytesFollowsABlockAllocatedAndFreed) {
    constexpr std::size_t kBlock = 8u << 20;
    const std::size_t before = Platform::Memory::LiveHeapBytes();
    auto block = std::make_unique<char[]>(kBlock);
    std::memset(block.get(), 1, kBlock);
    const std::size_t held = Platform::Memory::LiveHeapBytes();
    EXPECT_GE(held, before + kBlock);
    block.reset();
    EXPECT_LE(Platform::Memory::LiveHeapBytes(), held - kBlock);
}
