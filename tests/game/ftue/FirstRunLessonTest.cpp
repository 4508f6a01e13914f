// The lesson of a new game on the shipped content, as the program runs it: every tile forbidden,
// wood on the train, the start wheel sold for that wood, and every tile open afterwards.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

#include "game/characters/Player.h"
#include "game/ftue/FtueController.h"
#include "game/train/Train.h"
#include "game/world/GameManager.h"
#include "game/world/ResourceManager.h"
#include "game/world/Tile.h"
#include "game/world/pickups/ResourcePickup.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Startup.h"
#include "platform/assets/SceneManager.h"
#include "platform/input/Joystick.h"
#include "platform/prefs/PlayerPrefs.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using Platform::LogLevel;
using Testing::RT;
using Resource = GlobalDefines::EResourceType;

namespace {

constexpr double kStep = 1.0 / 60.0;

bool StepUntil(const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kStep); ++i) {
        if (done()) return true;
        RT().Step(kStep);
    }
    return done();
}

int Wood() {
    const int* n = ResourceManager::_pResources().Find(Resource::WOOD);
    return n ? *n : 0;
}

Tile* StartWheel() {
    for (const auto& t : GameManager::_pTiles())
        if (t && t->_pId() == FtueController::START_TILE_ID) return t.Get();
    return nullptr;
}

std::vector<ResourcePickup*> PickupsOnTheTrain() {
    Train* train = GameManager::_pTrain();
    return train ? train->GetSceneObject()->GetComponentsInChildren<ResourcePickup>() : std::vector<ResourcePickup*>{};
}


TEST(FirstRunLesson, TheWoodOnTheTrainBuysTheStartWheelAndThenEveryTileOpens) {
    Testing::LogCapture log;
    Platform::Startup::RunBeforeFirstScene();
    ASSERT_NE(Platform::SceneManager::LoadScene(0), nullptr);
    ASSERT_TRUE(StepUntil([] { return !PickupsOnTheTrain().empty(); }, 30)) << "the lesson puts its wood on the train";

    EXPECT_TRUE(log.Has(LogLevel::Info, "[FtueController] _tiles: "));
    EXPECT_TRUE(log.Has(LogLevel::Info, " stage:1"));
    EXPECT_TRUE(FtueController::_pIsFtueActive());
    const auto pickups = PickupsOnTheTrain();
    ASSERT_EQ(pickups.size(), 6u);
    for (const ResourcePickup* p : pickups) EXPECT_EQ(p->_pResourceType(), Resource::WOOD);
    Tile* wheel = StartWheel();
    ASSERT_NE(wheel, nullptr);
    ASSERT_EQ(wheel->_pRuntimeResourceRequirements().size(), 1u);
    EXPECT_EQ(wheel->_pRuntimeResourceRequirements()[0]._resourceType, Resource::WOOD);
    EXPECT_EQ(wheel->_pRuntimeResourceRequirements()[0]._amount, 4);
    EXPECT_FALSE(wheel->_pIsUnlocked());
    for (const auto& t : GameManager::_pTiles()) {
        if (!t->_pIsUnlocked()) {
            EXPECT_TRUE(t->_pIsPurchasingDisabled()) << t->_pId();
        }
    }

    // Up the aisle over the wood until four are held: only then is the wheel for sale.
    auto* player = dynamic_cast<Player*>(GameManager::_pPlayer());
    ASSERT_NE(player, nullptr);
    Platform::Joystick* stick = Platform::Joystick::Find(GameManager::JOYSTICK_NAME);
    ASSERT_NE(stick, nullptr) << "the shipped on-screen stick";
    // The wood counts once the train is under way; an icon flies to the HUD before it adds up.
    ASSERT_TRUE(StepUntil([] { return GameManager::_pGameState() == GameManager::EGameState::MOVE_TRAIN; }, 10));
    stick->SetAxes(Platform::Vector2(0, 1));
    ASSERT_TRUE(StepUntil([&] { return player->_pLocalPosition().z > 24.0f; }, 10)) << "past four pickups";
    stick->SetAxes(Platform::Vector2(0, 0));
    bool soldEarly = false;
    ASSERT_TRUE(StepUntil(
        [&] {
            soldEarly = soldEarly || (Wood() < 4 && !wheel->_pIsPurchasingDisabled());
            return Wood() >= 4;
        },
        5));
    EXPECT_FALSE(soldEarly);
    EXPECT_EQ(Wood(), 4);
    RT().Step(kStep);
    EXPECT_FALSE(wheel->_pIsPurchasingDisabled());
    for (const auto& t : GameManager::_pTiles()) {
        if (!t->_pIsUnlocked() && t.Get() != wheel) {
            EXPECT_TRUE(t->_pIsPurchasingDisabled()) << t->_pId();
        }
    }
    EXPECT_FALSE(Platform::PlayerPrefs::HasKey("fc_stage"));

    // Back to the first row and across to the wheel: it takes the wood and the lesson ends.
    stick->SetAxes(Platform::Vector2(0, -1));
    ASSERT_TRUE(StepUntil([&] { return player->_pLocalPosition().z < 1.0f; }, 10));
    stick->SetAxes(Platform::Vector2(1, 0));
    // Stopped at the wheel's edge, facing it: its ray meets the tile only from outside.
    ASSERT_TRUE(StepUntil([&] { return player->_pLocalPosition().x > 2.8f; }, 5));
    stick->SetAxes(Platform::Vector2(0, 0));
    ASSERT_TRUE(StepUntil([&] { return wheel->_pIsUnlocked(); }, 20)) << "bought by standing at it";
    RT().Step(kStep);
    EXPECT_EQ(Wood(), 0);
    EXPECT_FALSE(FtueController::_pIsFtueActive());
    EXPECT_TRUE(log.HasExact(LogLevel::Info, "[FtueController]  COMPLETE at stage 2"));
    EXPECT_EQ(Platform::PlayerPrefs::GetInt("fc_stage", 0), 2);
    EXPECT_EQ(Platform::PlayerPrefs::GetInt("fc_stage_safe_area", -1), 0);
    for (const auto& t : GameManager::_pTiles()) EXPECT_FALSE(t->_pIsPurchasingDisabled()) << t->_pId();

    RT().Quit();
    Platform::PlayerPrefs::Reopen();
    const auto record = nlohmann::json::parse(Platform::PlayerPrefs::GetString("uzenti_sd"));
    EXPECT_EQ(record["_isFtueComplete"], true);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

}  // namespace
