/*
 * Keeps one process-wide tally of vibration requests, with a handler added to the reset registry
 * that zeroes it.
 */
#include "platform/device/Handheld.h"

#include "platform/Reset.h"

namespace Platform {
namespace {
int& Count() {
    static int count = 0;
    static const bool registered = ResetRegistry::Add([] { count = 0; });
    (void)registered;
    return count;
}
}  // namespace

void Handheld::Vibrate() { ++Count(); }
int Handheld::VibrateCount() { return Count(); }

}  // namespace Platform
