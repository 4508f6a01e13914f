// Keys that earlier builds of the program wrote and nothing reads any more.
#include "platform/Startup.h"
#include "platform/prefs/PlayerPrefs.h"

namespace {
[[maybe_unused]] const bool kRegistered = Platform::Startup::BeforeFirstScene(-900, "Carriages.DeleteLegacyKeys", [] {
    // The run counter of the first builds.
    if (Platform::PlayerPrefs::HasKey("sk_runs")) Platform::PlayerPrefs::DeleteKey("sk_runs");
});
}  // namespace
