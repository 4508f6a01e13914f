// The shipped game scene: its start-up jobs and what its first save leaves in the store.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "game/world/CurrencyManager.h"
#include "game/train/Seat.h"
#include "game/train/Train.h"
#include "game/world/Tile.h"
#include "game/world/GameManager.h"
#include "game/world/ResourceManager.h"
#include "persistence/SaveDataFacade.h"
#include "platform/Runtime.h"
#include "platform/Startup.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneManager.h"
#include "platform/prefs/PlayerPrefs.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using VeltoEngine::SaveData::SaveDataFacade;

namespace {

// One frame is enough for the currency job to report FINISHED, so the save runs on settled
// balances. The store is reopened before it is read, which makes the later checks see what was
// written out and not values still held in memory.
TEST(GameScene, ItsJobsStartTheBalancesAndTheFirstSaveWritesTheRecord) {
    Testing::LogCapture cap;
    ASSERT_NE(Platform::SceneManager::LoadScene("Game"), nullptr);
    Testing::RT().Step(1.0 / 60.0);
    auto* coins = Testing::RT().FindObjectByName("CurrencyManager");
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->GetComponent<CurrencyManager>()->_pInitialisationState(), InitialisationState::FINISHED);
    ASSERT_NE(GameManager::_pSaveData(), nullptr);
    SaveDataFacade::Save();
    Platform::PlayerPrefs::Reopen();  // what reached the store

    // The default of -1 tells a missing key from a stored balance of 0.
    EXPECT_EQ(Platform::PlayerPrefs::GetInt("sk_c", -1), 0);
    EXPECT_EQ(Platform::PlayerPrefs::GetString("sk_res"), "0-0|1-0|2-0|3-0");
    // The ordered parser keeps keys in the order of the text, so the first and last key checks
    // below test the order in which the record was written. A plain json object would sort its
    // keys and hide that.
    const auto record = nlohmann::ordered_json::parse(Platform::PlayerPrefs::GetString("uzenti_sd"));
    ASSERT_EQ(record.size(), 19u);
    EXPECT_EQ(record.begin().key(), "_levelTileSaveData");
    EXPECT_EQ((--record.end()).key(), "_hasSeen_NO_ADS_IAP_popup");
    EXPECT_EQ(record["_carriageUnlockLevel"], 1);
    EXPECT_EQ(record["_trainCarriages"], nlohmann::ordered_json::array({0}));  // the train's first carriage
    // Every tile of the start carriage: the aisle and the seat tiles open, the rest at their full price.
    EXPECT_TRUE(cap.HasExact(Platform::LogLevel::Info, "[GameManager]  Initialise ALL tiles, bypass HomeBase Tiles:false"));
    const auto& tiles = record["_levelTileSaveData"];
    ASSERT_EQ(tiles.size(), 18u);
    for (const auto& t : tiles) {
        const std::string key = t["_saveKey"];
        EXPECT_TRUE(key.starts_with("T-") && key.ends_with("_CarriageStandard")) << key;
        // Open tiles are known by the start of their key. The closing underscore keeps T-8_8_ from
        // also matching a key such as T-8_80_, while T-0_ takes whatever follows it. A key
        // starting with T-8_16_ fits none of the five, so that tile must be locked.
        const bool open = key.starts_with("T-0_") || key.starts_with("T-8_8_") || key.starts_with("T--8_8_") ||
                          key.starts_with("T-8_24_") || key.starts_with("T--8_24_");
        EXPECT_EQ(t["_isUnlocked"], open) << key;
        // Open and unpaid exclude each other: an open tile lists no resources, a locked one lists
        // at least one, each with an amount above zero.
        EXPECT_EQ(t["_resources"].empty(), open) << key;
        for (const auto& line : t["_resources"]) EXPECT_GT(line["_amount"], 0) << key;
    }
    EXPECT_NE(GameManager::GetTileById("0_STARTWHEEL"), nullptr);
    EXPECT_EQ(cap.Count(Platform::LogLevel::Error), 0u);
}

TEST(GameScene, TheGameManagerBuildsTheTrainAndSetsItGoing) {
    Testing::LogCapture cap;
    ASSERT_NE(Platform::SceneManager::LoadScene("Game"), nullptr);
    Testing::RT().Step(1.0 / 60.0);
    GameManager* gm = GameManager::_pInstance();
    EXPECT_EQ(gm->_pInitialisationState(), InitialisationState::FINISHED);
    // The icon for ROPE must be the very object held in entry 2 of the parameters, so reordering
    // that list breaks this check.
    EXPECT_EQ(gm->GetResourceIcon(GlobalDefines::EResourceType::ROPE), gm->_resourceParams[2]._icon.Get());
    Train* train = GameManager::_pTrain();
    ASSERT_NE(train, nullptr);
    EXPECT_EQ(train->GetSceneObject()->Name(), "Train");
    ASSERT_EQ(train->_pCarriageCount(), 1);
    Carriage* first = train->_pCarriages()[0];
    EXPECT_EQ(first->GetSceneObject()->Tag(), "CarriageStandard");
    // Seats count while their tiles are open: the first carriage's four are open from the start.
    EXPECT_EQ(first->TotalSeats(), 4);
    for (Tile* t : first->GetSceneObject()->GetComponentsInChildren<Tile>()) {
        // A seat tile is one with a Seat somewhere under its _unlocked object. Checking each tile
        // names the closed one on failure, which the seat count above cannot do.
        if (t->_unlocked && t->_unlocked->GetComponentInChildren<Seat>(true)) {
            EXPECT_TRUE(t->_pIsUnlocked()) << t->_pId();
        }
    }
    EXPECT_FALSE(train->_pBoardingStairs()[0]->ActiveSelf());
    // A mask with just bit 3 set, so the value is 8.
    EXPECT_EQ(train->GetNavMeshLayerMask(), 1 << 3);
    EXPECT_EQ(train->_backSection->Tag(), "TrainBack");
    EXPECT_NE(train->_pCarriagePurchaseCamTarget(), nullptr);
    // Four seconds of play, 240 frames at 60 a second. The checks above need the state right after
    // the first frame, so they have to come before this.
    Testing::RT().StepFrames(240, 1.0 / 60.0);
    EXPECT_EQ(GameManager::_pGameState(), GameManager::EGameState::MOVE_TRAIN);
    EXPECT_TRUE(train->_pIsMoving());
    EXPECT_GT(train->GetTransform()->Position().z, 0);
    EXPECT_EQ(cap.Count(Platform::LogLevel::Error), 0u);

    // The other classes of service, as the shop will add them.
    for (const char* name : {"Train/CarriageLivestock", "Train/CarriageFirstClass"}) {
        Platform::SceneObject* t = Platform::Resources::LoadTemplate(name);
        ASSERT_NE(t, nullptr) << name;
        // Dropping the six characters of "Train/" leaves the template's own name, for example
        // CarriageLivestock, which must equal its tag.
        EXPECT_EQ(t->Tag(), std::string(name).substr(6)) << name;
        EXPECT_NE(t->GetComponent<Carriage>()->_pCarriageBoardingObj(), nullptr);
    }
}

// The old counter has to be stored before the start-up runs, because the start-up is what removes
// it. The test then loads scene 0 and waits for that scene to bring in Game without being asked.
TEST(GameScene, TheFirstSceneLoadsTheGameAfterItsStartUpAndDropsTheOldRunCounter) {
    Platform::PlayerPrefs::SetInt("sk_runs", 3);
    Platform::Startup::RunBeforeFirstScene();
    EXPECT_FALSE(Platform::PlayerPrefs::HasKey("sk_runs"));
    ASSERT_NE(Platform::SceneManager::LoadScene(0), nullptr);
    Platform::Scene* game = nullptr;
    // Waits at most 600 frames, ten seconds of game time, and stops at the first frame in which
    // the scene exists.
    for (int i = 0; i < 600 && !game; ++i) {
        Testing::RT().Step(1.0 / 60.0);
        game = Testing::RT().FindScene("Game");
    }
    ASSERT_NE(game, nullptr);
    // A few more frames after the scene appears, before its manager is expected to have finished
    // initialising.
    Testing::RT().StepFrames(5, 1.0 / 60.0);
    EXPECT_EQ(Testing::RT().ActiveScene(), game);
    EXPECT_EQ(Testing::RT().FindScene("FrontEnd"), nullptr);  // not additive
    ASSERT_NE(GameManager::_instance.Get(), nullptr);
    EXPECT_EQ(GameManager::_instance->_pInitialisationState(), InitialisationState::FINISHED);
    EXPECT_NE(GameManager::_pTrain(), nullptr);
}

}  // namespace
