// The shipped game scene: its start-up jobs and what its first save leaves in the store.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "game/world/CurrencyManager.h"
#include "game/world/GameManager.h"
#include "game/world/ResourceManager.h"
#include "persistence/SaveDataFacade.h"
#include "platform/Runtime.h"
#include "platform/assets/SceneManager.h"
#include "platform/prefs/PlayerPrefs.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using VeltoEngine::SaveData::SaveDataFacade;

namespace {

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

    EXPECT_EQ(Platform::PlayerPrefs::GetInt("sk_c", -1), 0);
    EXPECT_EQ(Platform::PlayerPrefs::GetString("sk_res"), "0-0|1-0|2-0|3-0");
    const auto record = nlohmann::ordered_json::parse(Platform::PlayerPrefs::GetString("uzenti_sd"));
    ASSERT_EQ(record.size(), 19u);
    EXPECT_EQ(record.begin().key(), "_levelTileSaveData");
    EXPECT_EQ((--record.end()).key(), "_hasSeen_NO_ADS_IAP_popup");
    EXPECT_EQ(record["_carriageUnlockLevel"], 1);
    EXPECT_TRUE(record["_trainCarriages"].is_array());
    EXPECT_TRUE(record["_trainCarriages"].empty());
    EXPECT_EQ(cap.Count(Platform::LogLevel::Error), 0u);
}

}  // namespace
