/*
 * Keeps one process-wide development flag that starts at the default compiled in through
 * CARRIAGES_DEV; its first use also registers a reset callback that puts that default back.
 */
#include "platform/gui/Development.h"

#include "platform/Reset.h"

namespace Platform {
namespace {
#ifdef CARRIAGES_DEV
constexpr bool kBuiltForDevelopment = true;
#else
constexpr bool kBuiltForDevelopment = false;
#endif

bool& Flag() {
    static bool flag = kBuiltForDevelopment;
    static const bool registered = ResetRegistry::Add([] { flag = kBuiltForDevelopment; });
    (void)registered;
    return flag;
}
}  // namespace

bool Development::IsDevelopmentBuild() { return Flag(); }
void Development::SetDevelopmentBuild(bool development) { Flag() = development; }

}  // namespace Platform
