// The shipped coin: what a seated passenger drops hops onto the floor and comes to a player close by.
#include <gtest/gtest.h>

#include "core/pools/PrefabPool.h"
#include "game/characters/Player.h"
#include "game/train/Train.h"
#include "game/world/CurrencyManager.h"
#include "game/world/GameManager.h"
#include "game/world/ObjectPool.h"
#include "game/world/pickups/Coin.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/assets/SceneManager.h"
#include "platform/navigation/NavigationAgent.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using Platform::Vector3;
using Testing::RT;
using Testing::StepUntil;

namespace {

TEST(GameSceneCoins, ACoinFromTheShippedPoolLandsOnTheFloorAndReachesThePlayer) {
    Testing::LogCapture log;
    ASSERT_NE(Platform::SceneManager::LoadScene("Game"), nullptr);
    ASSERT_TRUE(StepUntil([] { return GameManager::_pIsInitialised() && GameManager::_pPlayer(); }, 10));
    auto* player = dynamic_cast<Player*>(GameManager::_pPlayer());
    ASSERT_NE(player, nullptr);

    // A fixed pool that hands out its oldest copy again: nobody may collect in a run without input.
    PrefabPool* pool = ObjectPool::_pInstance()->_coinPool.Get();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->_pPoolSize(), 64);
    EXPECT_TRUE(pool->_pCanReuseInstances());

    Platform::SceneObject* dropped = ObjectPool::AllocateCoinFromPool(player->_pPosition() + Vector3(0, 2, 6));
    ASSERT_NE(dropped, nullptr);
    Coin* coin = dropped->GetComponent<Coin>();
    ASSERT_NE(coin, nullptr);
    ASSERT_NE(coin->_visual.Get(), nullptr);
    ASSERT_NE(coin->_trailRenderer.Get(), nullptr);
    EXPECT_EQ(coin->GetTransform()->Parent(), GameManager::_pTrain()->GetTransform());
    ASSERT_TRUE(StepUntil([&] { return coin->_pIsCollectable(); }, 3)) << "landed";
    EXPECT_NEAR(coin->GetTransform()->LocalPosition().y, 0, 0.5f) << "on the carriage floor";

    const int before = CurrencyManager::_pCoins();
    ASSERT_TRUE(player->_pNavMeshAgent()->Warp(coin->GetTransform()->Position() + Vector3(1.5f, 0, 0)));
    EXPECT_TRUE(StepUntil([&] { return CurrencyManager::_pCoins() == before + 1; }, 5)) << "pulled in and counted";
    EXPECT_EQ(log.Count(Platform::LogLevel::Error), 0u);
}

}  // namespace
