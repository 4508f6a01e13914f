/*
 * Collects named initialisers in a list and runs them once, sorted by order; a std::exception from
 * one is logged and the rest still run. The list lasts for the whole process, while the flag
 * saying they have run is cleared through ResetRegistry, so the same initialisers can run again
 * after a reset.
 */
#include "platform/Startup.h"

#include <algorithm>
#include <vector>

#include "platform/Log.h"
#include "platform/Reset.h"

namespace Platform {
namespace {
struct Entry {
    int order;
    std::size_t sequence;
    std::string name;
    Startup::Fn fn;
};
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;  // filled by static initialisers, so never reset
    return entries;
}
bool& Ran() {
    static bool ran = false;
    static bool reset = ResetRegistry::Add([] { Ran() = false; });
    (void)reset;
    return ran;
}
}  // namespace

bool Startup::BeforeFirstScene(int order, std::string name, Fn fn) {
    auto& e = Entries();
    e.push_back({order, e.size(), std::move(name), std::move(fn)});
    return true;
}

void Startup::RunBeforeFirstScene() {
    if (Ran()) return;
    // Set before the loop, so an initialiser that calls back into this function returns at once.
    Ran() = true;
    std::vector<Entry> sorted = Entries();
    std::stable_sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
    for (const Entry& e : sorted) {
        try {
            e.fn();
        } catch (const std::exception& ex) {
            Log::Error("[Startup] " + e.name + " failed: " + ex.what());
        }
    }
}

bool Startup::HasRun() { return Ran(); }

}  // namespace Platform
