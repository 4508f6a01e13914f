#pragma once
#include <string>
#include <vector>

namespace Platform {
class Scene;
}

// The load check of the game scene: editor data that the game's code trusts without a guard
// (fewer than two biomes, one train entry, a camera without noise, an empty live pool, a tile
// spawner with a spawn type, a reset distance other than 4.5 rails, ...) is found here, before
// any of the scene's start-up jobs runs, instead of breaking the game later.
class GameSceneCheck {
public:
    static constexpr const char* LOG_PREFIX = "[GameSceneCheck] ";
    static constexpr const char* SCENE_NAME = "Game";

    // Every finding over the scene, the templates it names and the project data it plays
    // (sound groups, screens), each "<scene>: <object path>: <field>: <what is wrong>", in a
    // fixed order.
    static std::vector<std::string> Run(const Platform::Scene& scene);

    // From now on, each load of the game scene in the current runtime is checked as it is
    // built: every finding is logged as an error, and any finding keeps the game manager
    // from starting.
    static void Install();
    // A checked game scene had findings (this run).
    static bool _pHasFindings() { return findingCount_ > 0; }
    static int _pFindingCount() { return findingCount_; }

private:
    static int findingCount_;
    static const bool resetRegistered_;
};
