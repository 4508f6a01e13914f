#pragma once
#include <functional>

namespace Platform {

// Process-wide state registers how to put itself back to a fresh start, so every
// test (and every in-process restart) begins as a new run of the program.
class ResetRegistry {
public:
    using Fn = std::function<void()>;
    // Returns true so it can initialise a static: `static bool r = ResetRegistry::Add(...)`.
    static bool Add(Fn fn);
    // Runs every registered reset, newest first, so later state is undone before what it stands on.
    static void ResetAll();
    static std::size_t Count();
};

}  // namespace Platform
