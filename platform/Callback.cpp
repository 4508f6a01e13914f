/*
 * Hands out rising ids, from 1, that tell lambda callbacks apart.
 */
#include "platform/Callback.h"

namespace Platform::detail {
std::uint64_t NextCallbackId() {
    static std::uint64_t next = 1;
    return next++;
}
}  // namespace Platform::detail
