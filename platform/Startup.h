#pragma once
#include <functional>
#include <string>

namespace Platform {

// Initialisers that must run before the first scene loads, in a declared order (lower first,
// ties in registration order). Scene objects can be made then; keep them across scene changes
// to see them survive the first load.
class Startup {
public:
    using Fn = std::function<void()>;
    // Returns true so it can initialise a static at namespace scope.
    static bool BeforeFirstScene(int order, std::string name, Fn fn);
    // Runs every registered initialiser once for the current runtime.
    static void RunBeforeFirstScene();
    static bool HasRun();
};

}  // namespace Platform
