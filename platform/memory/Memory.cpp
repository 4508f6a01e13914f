#include "platform/memory/Memory.h"

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
#define PLATFORM_ASAN_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLATFORM_ASAN_HEAP 1
#endif
#endif

#ifdef PLATFORM_ASAN_HEAP
// The sanitizer runtime's allocator statistics (its interface header is not always installed).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace Platform {

std::size_t Memory::LiveHeapBytes() {
#ifdef PLATFORM_ASAN_HEAP
    return __sanitizer_get_current_allocated_bytes();
#else
    // Small blocks plus blocks mapped on their own.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

}  // namespace Platform
