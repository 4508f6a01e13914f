#pragma once
#include <cstddef>

namespace Platform {

// What the process's allocator holds for it.
class Memory {
public:
    // Bytes in live heap blocks: the sanitizer's own count in sanitizer builds (its allocator
    // replaces the C library's), the C library's in-use total otherwise.
    static std::size_t LiveHeapBytes();
};

}  // namespace Platform
