// The game scene's load check: the shipped scene passes it, and each broken copy of it (one fault
// each) gives one finding naming the object and the field; the installed check logs and holds the
// game back.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/characters/Passenger.h"
#include "game/train/Station.h"
#include "game/world/GameManager.h"
#include "game/world/GameSceneCheck.h"
#include "game/world/Tile.h"
#include "game/world/TileSpawner.h"
#include "platform/Runtime.h"
#include "platform/Startup.h"
#include "platform/animation/Animator.h"
#include "platform/animation/StateMachine.h"
#include "platform/assets/SceneManager.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "platform/navigation/NavigationAgent.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using nlohmann::ordered_json;
using Strings = std::vector<std::string>;

namespace {

// Runs the load check against the shipped scene and against damaged versions of it. Scene faults
// are made by editing the scene's JSON, writing it to a temporary place and loading that file.
// Template faults are made on objects already loaded, because the scene file merely refers to
// them. In both cases the complete text of the finding is compared, so changing a message in the
// check means changing it here. The last tests let the installed check run by itself on loading
// and look at its effect on the manager.
ordered_json ShippedScene() {
    const auto text = Platform::Files::ReadAllText(Platform::SceneManager::BuildScenePath("Game"));
    return text ? ordered_json::parse(*text) : ordered_json();
}

// Searches depth first, parents before their children, and returns the first object of that name,
// or null. The pointer leads into the scene passed in, so edits through it change that scene. It
// must not be kept across a change to the lists around it.
ordered_json* Object(ordered_json& scene, const std::string& name) {
    // A lambda can't call itself by name through auto, so the recursive walk is held in a
    // std::function.
    std::function<ordered_json*(ordered_json&)> walk = [&](ordered_json& list) -> ordered_json* {
        for (auto& o : list) {
            // An object without a name counts as having an empty one, instead of raising an error.
            if (o.value("name", "") == name) return &o;
            if (o.contains("children"))
                if (ordered_json* found = walk(o["children"])) return found;
        }
        return nullptr;
    };
    return walk(scene["objects"]);
}

// Gives the component's fields by reference, so a fault can be written straight into the scene. A
// component that isn't there throws, which stops a misspelt case from passing unnoticed.
ordered_json& Fields(ordered_json& scene, const std::string& object, const std::string& type) {
    for (auto& c : (*Object(scene, object))["components"])
        if (c["type"] == type) return c["fields"];
    throw std::runtime_error("no " + type + " on " + object);
}

// Removes the first component of the type. If there is none the scene stays whole, and the case
// fails because its finding is missing.
void RemoveComponent(ordered_json& scene, const std::string& object, const std::string& type) {
    auto& list = (*Object(scene, object))["components"];
    for (auto it = list.begin(); it != list.end(); ++it)
        if ((*it)["type"] == type) {
            // Erasing invalidates the iterator, so the function returns at once instead of
            // continuing the loop.
            list.erase(it);
            return;
        }
}

Platform::Scene* Load(const ordered_json& scene) {
    // The file keeps the scene's usual name, as the expected findings all begin with "Game".
    const std::string path = Platform::Files::Combine(Platform::Paths::PersistentDataPath(), "Game.scene.json");
    // EXPECT is used because ASSERT can't stand in a function that returns a value. If writing
    // fails, loading is still tried and the test is marked as failed.
    EXPECT_TRUE(Platform::Files::WriteAllText(path, scene.dump()));
    return Platform::SceneManager::LoadSceneFromFile(path);
}


// The game scene as the program reaches it: after the first scene, whose kept objects (screen
// loader, sound manager) hold the project's screens and sounds.
Platform::Scene* ReachTheGame() {
    Platform::Startup::RunBeforeFirstScene();
    if (!Platform::SceneManager::LoadScene(0)) return nullptr;
    // Up to ten seconds of frames. The scene is handed back in the first frame it is found, so
    // callers that need a running game must step further themselves.
    for (int i = 0; i < 600; ++i) {
        Testing::RT().Step(1.0 / 60.0);
        if (Platform::Scene* game = Testing::RT().FindScene("Game")) return game;
    }
    return nullptr;
}

// One case: the edit that breaks a fresh copy, and the single finding it must produce, word for
// word.
struct SceneFault {
    const char* name;
    std::function<void(ordered_json&)> breakScene;
    const char* finding;
};

TEST(GameSceneCheck, TheShippedSceneHasNoFindings) {
    Testing::LogCapture log;
    // The check is installed before any scene loads, so that it also sees the game scene on its
    // way in.
    GameSceneCheck::Install();
    Platform::Scene* scene = ReachTheGame();
    ASSERT_NE(scene, nullptr);
    // A direct run gives the findings as a list, so a failure here prints what is wrong with the
    // shipped scene.
    EXPECT_EQ(GameSceneCheck::Run(*scene), Strings{});
    // Four more seconds show that an installed check with nothing to report doesn't hold the game
    // back: it gets as far as moving the train.
    Testing::RT().StepFrames(240, 1.0 / 60.0);
    EXPECT_FALSE(GameSceneCheck::_pHasFindings());
    EXPECT_EQ(GameManager::_pGameState(), GameManager::EGameState::MOVE_TRAIN);
    EXPECT_EQ(log.Count(Platform::LogLevel::Error), 0u);
}

TEST(GameSceneCheck, EachBrokenCopyOfTheSceneGivesOneFindingNamingItsField) {
    // Each edit breaks one rule and leaves the others intact. For example, the reset distance must
    // be 4.5 times the track size, and with a track size of 200 that is 900, so 800 breaks it.
    const SceneFault faults[] = {
        {"one biome", [](ordered_json& s) { Fields(s, "GameManager", "GameManager")["_biomeParams"].erase(1); },
         "Game: GameManager: _biomeParams: 1 entries, at least 2 needed"},
        {"a biome without sections",
         [](ordered_json& s) { Fields(s, "GameManager", "GameManager")["_biomeParams"][1]["_prefabPool"] = nullptr; },
         "Game: GameManager: _biomeParams[1]._prefabPool: no section pool"},
        {"one train", [](ordered_json& s) { Fields(s, "GameManager", "GameManager")["_trainParams"].erase(1); },
         "Game: GameManager: _trainParams: 1 entries, at least 2 needed"},
        {"no player", [](ordered_json& s) { Fields(s, "GameManager", "GameManager")["_playerPrefab"] = nullptr; },
         "Game: GameManager: _playerPrefab: names no template"},
        {"no station distance", [](ordered_json& s) { Fields(s, "GameManager", "GameManager")["_stationDist"] = 0; },
         "Game: GameManager: _stationDist: must be above 0"},
        {"a lesson distance too many",
         [](ordered_json& s) { Fields(s, "GameManager", "GameManager")["_stationDistsFtue"].push_back(50); },
         "Game: GameManager: _stationDistsFtue: 2 distances for 1 lesson stations"},
        {"no station camera",
         [](ordered_json& s) { Fields(s, "GameManager", "GameManager")["_cameraParams"].erase(2); },
         "Game: GameManager: _cameraParams: no STATION camera"},
        {"the follow camera renamed", [](ordered_json& s) { (*Object(s, "FollowCamera"))["name"] = "Follow"; },
         "Game: Follow: name: the follow camera must be named FollowCamera"},
        {"a camera without noise", [](ordered_json& s) { RemoveComponent(s, "FrontCamera", "Platform::CameraNoise"); },
         "Game: FrontCamera: component: a virtual camera without noise"},
        {"an empty coin pool", [](ordered_json& s) { Fields(s, "CoinPool", "PrefabPool")["_prefabs"] = ordered_json::array(); },
         "Game: ObjectPool/CoinPool: _prefabs: no template to fill the pool"},
        {"a live pool unset", [](ordered_json& s) { Fields(s, "ObjectPool", "ObjectPool")["_poofPool"] = nullptr; },
         "Game: ObjectPool: _poofPool: no pool"},
        {"pools without their proxy", [](ordered_json& s) { RemoveComponent(s, "ObjectPool", "InitialisationProxy"); },
         "Game: ObjectPool: component: no initialisation proxy for the effect pools"},
        {"a reset distance off the rails",
         [](ordered_json& s) { Fields(s, "WorldManager", "WorldManager")["_zResetPos"] = 800; },
         "Game: WorldManager: _zResetPos: is 800, must be 4.5 x _trackSize (900)"},
        {"no resource manager",
         [](ordered_json& s) {
             // The whole object goes here, not just a component, so the edit needs its place in
             // the list and not the pointer that Object returns. It looks at top-level objects
             // alone.
             auto& list = s["objects"];
             list.erase(std::find_if(list.begin(), list.end(), [](auto& o) { return o["name"] == "ResourceManager"; }));
         },
         "Game: ResourceManager: component: no ResourceManager in the scene"},
        {"negative start coins",
         [](ordered_json& s) { Fields(s, "CurrencyManager", "CurrencyManager")["_playerStartCoins"] = -5; },
         "Game: CurrencyManager: _playerStartCoins: must not be below 0"},
        {"the stick renamed", [](ordered_json& s) { (*Object(s, "Joystick"))["name"] = "Stick"; },
         "Game: Joystick: component: no on-screen joystick of that name"},
        {"no lesson controller", [](ordered_json& s) { RemoveComponent(s, "FtueController", "FtueController"); },
         "Game: FtueController: component: no FtueController in the scene"},
        {"a misspelt tag", [](ordered_json& s) { (*Object(s, "WorldManager"))["tag"] = "Palyer"; },
         "Game: WorldManager: tag: \"Palyer\" is not a declared tag"},
    };
    // The first scene's kept objects have to exist before a copy is checked, or their absence
    // would add findings to every case.
    ASSERT_NE(ReachTheGame(), nullptr);
    for (const SceneFault& fault : faults) {
        SCOPED_TRACE(fault.name);
        // Read anew for each case, so that no earlier fault is carried along.
        ordered_json scene = ShippedScene();
        fault.breakScene(scene);
        Platform::Scene* loaded = Load(scene);
        ASSERT_NE(loaded, nullptr);
        // Comparing the complete list also rejects extra findings, so a fault that trips a second
        // rule fails its case.
        EXPECT_EQ(GameSceneCheck::Run(*loaded), Strings{fault.finding});
    }
}

// Faults inside the templates the scene names, made on this run's loaded copies.
struct TemplateFault {
    const char* name;
    std::function<void(GameManager&)> breakTemplates;
    const char* finding;
};

// Returns the first tile with that id and throws if there is none. Faults change ids for good, so
// a later case can't look up an id that an earlier one replaced, such as STD_00_1.
Tile* TileOf(Platform::SceneObject* carriage, const std::string& id) {
    for (Tile* t : carriage->GetComponentsInChildren<Tile>(true))
        if (t->_id == id) return t;
    throw std::runtime_error("no tile " + id);
}

// Passengers aren't named by the manager directly. The way leads from the first train's first
// station template to the passenger object its station holds.
Platform::SceneObject* PassengerTemplate(GameManager& gm) {
    return gm._trainParams[0]._stationPrefabs[0]->GetComponentInChildren<Station>(true)->_passengerObj.Get();
}

TEST(GameSceneCheck, EachBrokenTemplateAddsOneFindingNamingItsField) {
    // The order matters, since each case works on what the earlier ones left behind. Tile STD_01_2
    // is used twice, so neither of its cases may change its id.
    const TemplateFault faults[] = {
        {"a tile id twice", [](GameManager& gm) { TileOf(gm._standardCarriagePrefab.Get(), "STD_00_1")->_id = "STD_00_0"; },
         "Game: CarriageStandard: _id: tile id STD_00_0 used 2 times"},
        {"no start tile", [](GameManager& gm) { TileOf(gm._standardCarriagePrefab.Get(), "0_STARTWHEEL")->_id = "X_0"; },
         "Game: CarriageStandard: _id: no tile 0_STARTWHEEL"},
        {"a tile spawner with a spawn type",
         [](GameManager& gm) {
             // The finding needs both halves, a tile spawner on the tile and a spawn type, so the
             // case sets the two together.
             Tile* t = TileOf(gm._standardCarriagePrefab.Get(), "STD_01_2");
             t->_tileSpawner.Reset(t->GetSceneObject()->AddComponent<TileSpawner>());
             t->_spawnedType = TileSpawner::SpawnType::Movement;
         },
         "Game: CarriageStandard/Tile_8_8: _spawnedType: a tile spawner with a spawn type destroys its tile"},
        {"an untagged carriage with seats", [](GameManager& gm) { gm._standardCarriagePrefab->SetTag("Untagged"); },
         "Game: CarriageStandard: tag: a carriage with seats needs a carriage tag"},
        {"passengers stopping short",
         [](GameManager& gm) {
             // 0.5 is four times the permitted 0.125.
             PassengerTemplate(gm)->GetComponent<Platform::NavigationAgent>()->SetStoppingDistance(0.5f);
         },
         "Game: Passenger: stoppingDistance: passenger agents must stop within 0.125"},
        {"no sitting state",
         [](GameManager& gm) {
             Platform::StateMachine* m =
                 PassengerTemplate(gm)->GetComponentInChildren<Platform::Animator>(true)->Controller();
             // Renames the state in whichever layer holds it and leaves the parameter alone, so
             // half of the required pair is missing. The references matter: with copies, the
             // rename would be lost.
             for (auto& layer : m->layers)
                 for (auto& s : layer.states)
                     if (s.name == "IsSitting") s.name = "Sitting";
         },
         "Game: Passenger/Man: controller: \"IsSitting\" must be a parameter and a state"},
        {"a template's tag misspelt",
         [](GameManager& gm) {
             Platform::SceneObject* carriage = gm._standardCarriagePrefab.Get();
             // The tag is set on a tile deep inside the carriage, which shows that tags are
             // checked on a template's children and not just at its top.
             TileOf(carriage, "STD_01_2")->GetSceneObject()->SetTag("Tyle");
         },
         "Game: CarriageStandard/Tile_8_8: tag: \"Tyle\" is not a declared tag"},
    };
    Platform::Scene* scene = ReachTheGame();
    ASSERT_NE(scene, nullptr);
    GameManager* gm = Testing::RT().FindFirstObjectOfType<GameManager>();
    ASSERT_NE(gm, nullptr);
    // The starting point must have no findings, or a later difference could hide a fault that was
    // there from the beginning.
    EXPECT_EQ(GameSceneCheck::Run(*scene), Strings{});
    // The faults pile up on the one loaded copy: each adds its own finding to those before it.
    for (const TemplateFault& fault : faults) {
        SCOPED_TRACE(fault.name);
        // Taken anew in each round, so it holds the findings of all the faults made so far.
        const Strings before = GameSceneCheck::Run(*scene);
        fault.breakTemplates(*gm);
        Strings added;
        // Keeps what the new run reports and the earlier one didn't. With three faults in place,
        // for instance, two findings are already known and one is left over.
        for (const std::string& f : GameSceneCheck::Run(*scene))
            if (std::find(before.begin(), before.end(), f) == before.end()) added.push_back(f);
        EXPECT_EQ(added, Strings{fault.finding});
    }
}

TEST(GameSceneCheck, InstalledItLogsEachFindingAndKeepsTheGameManagerFromStarting) {
    Testing::LogCapture log;
    GameSceneCheck::Install();
    // Loaded straight away, without going through the first scene, so there may be more findings
    // than the one made here. That is why the checks look for one exact line and a minimum count,
    // not a complete list.
    ordered_json scene = ShippedScene();
    Fields(scene, "WorldManager", "WorldManager")["_zResetPos"] = 800;
    ASSERT_NE(Load(scene), nullptr);
    EXPECT_TRUE(GameSceneCheck::_pHasFindings());
    EXPECT_TRUE(log.HasExact(Platform::LogLevel::Error,
                             "[GameSceneCheck] Game: WorldManager: _zResetPos: is 800, must be 4.5 x _trackSize (900)"));
    // At least one error must be logged for each finding. More are allowed, as other code may log
    // errors too.
    EXPECT_GE(log.Count(Platform::LogLevel::Error), static_cast<std::size_t>(GameSceneCheck::_pFindingCount()));
    // Half a second in which the manager could start. It must still be uninitialised and in its
    // null state afterwards, and must have logged why.
    Testing::RT().StepFrames(30, 1.0 / 60.0);
    EXPECT_FALSE(GameManager::_pIsInitialised());
    EXPECT_EQ(GameManager::_pGameState(), GameManager::EGameState::NULL_);
    EXPECT_TRUE(log.Has(Platform::LogLevel::Error, "[GameManager] Not started: the game scene failed its load check"));
}

TEST(GameSceneCheck, OtherScenesAreNotChecked) {
    GameSceneCheck::Install();
    // This scene has none of the objects the check demands, so it would be full of findings if it
    // were checked like the game scene.
    ASSERT_NE(Platform::SceneManager::LoadScene("Empty"), nullptr);
    EXPECT_FALSE(GameSceneCheck::_pHasFindings());
}

}  // namespace
