/*
 * Gives static access to one preference store, opened on first use. Reads and writes go through
 * Store(), which first checks whether the data folder has moved and, if so, saves pending changes
 * to the old file and opens a new store. The flush counters sit beside the store, so they outlive
 * any single one.
 */
#include "platform/prefs/PlayerPrefs.h"

#include <memory>

#include "platform/Log.h"
#include "platform/Reset.h"
#include "platform/io/Paths.h"

namespace Platform {
namespace {
struct PrefsState {
    std::unique_ptr<PreferenceStore> store;
    unsigned generation = 0;
    std::size_t flushes = 0;
    std::size_t failedFlushes = 0;
};
PrefsState& State() {
    static PrefsState state;
    // Closed without a flush, as a kill would, so the next run starts from what was saved.
    static bool reset = ResetRegistry::Add([] { State() = PrefsState{}; });
    (void)reset;
    return state;
}
}  // namespace

// The reference is good only until the store is replaced, so callers fetch it afresh for each
// operation.
PreferenceStore& PlayerPrefs::Store() {
    auto& s = State();
    if (s.store && s.generation != Paths::PersistentDataGeneration()) {
        // The data folder moved: what was written so far belongs to the old one.
        if (s.store->PendingChanges() > 0) {
            Log::Warning("[PlayerPrefs] The data folder changed; saving pending preferences to " +
                         s.store->FilePath() + " first");
            // The store keeps a running total, so only its growth is added: going from 2 to 3 adds
            // 1. This has to happen before the reset below destroys the store.
            const std::size_t failedBefore = s.store->FailedFlushCount();
            s.store->Flush();
            s.failedFlushes += s.store->FailedFlushCount() - failedBefore;
        }
        s.store.reset();
    }
    if (!s.store) {
        s.generation = Paths::PersistentDataGeneration();
        s.store = std::make_unique<PreferenceStore>(Paths::PersistentDataPath());
    }
    return *s.store;
}

void PlayerPrefs::SetInt(std::string_view key, std::int32_t value) { Store().SetInt(key, value); }
std::int32_t PlayerPrefs::GetInt(std::string_view key, std::int32_t d) { return Store().GetInt(key, d); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
float PlayerPrefs::GetFloat(std::string_view key, float d) { return Store().GetFloat(key, d); }
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
std::string PlayerPrefs::GetString(std::string_view key, std::string_view d) { return Store().GetString(key, d); }
bool PlayerPrefs::HasKey(std::string_view key) { return Store().HasKey(key); }
void PlayerPrefs::DeleteKey(std::string_view key) { Store().DeleteKey(key); }
void PlayerPrefs::DeleteAll() { Store().DeleteAll(); }

bool PlayerPrefs::Save() {
    // Fetched before the count is read, since Store() may replace the store. A flush made there
    // can add to the failures but not to FlushCount().
    PreferenceStore& store = Store();
    const std::size_t failedBefore = store.FailedFlushCount();
    bool ok = store.Flush();
    ++State().flushes;
    // A store that cannot save and has nothing to save loses nothing.
    State().failedFlushes += store.FailedFlushCount() - failedBefore;
    return ok;
}

std::size_t PlayerPrefs::FlushCount() { return State().flushes; }
std::size_t PlayerPrefs::FailedFlushCount() { return State().failedFlushes; }

// Drops the open store without calling Flush and opens another at once; the counters carry on.
void PlayerPrefs::Reopen() {
    State().store.reset();
    Store();
}

}  // namespace Platform
