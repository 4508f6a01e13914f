// The shipped coin in the shipped game: every passenger who sits down drops one from the shipped
// pool, it hops onto the carriage floor, flies to the player walked within its reach on the
// on-screen stick, and the stored balance keeps what was picked up.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "PlayScript.h"
#include "core/pools/PrefabPool.h"
#include "game/train/Carriage.h"
#include "game/train/Train.h"
#include "game/world/CurrencyManager.h"
#include "game/world/GameManager.h"
#include "game/world/ObjectPool.h"
#include "game/world/pickups/Coin.h"
#include "persistence/SaveDataFacade.h"
#include "platform/Runtime.h"
#include "platform/Startup.h"
#include "platform/Transform.h"
#include "platform/assets/SceneManager.h"
#include "platform/prefs/PlayerPrefs.h"
#include "support/TestRuntime.h"
#include "support/TimedLog.h"

using Platform::Vector3;
using Testing::RT;
using Testing::StepUntil;

namespace {

constexpr double kFrame = 1.0 / 60.0;
const float kReach = std::sqrt(Coin::PLAYER_RANGE_DIST_SQRD);

Vector3 PlayerPosition() { return GameManager::_pPlayer()->GetTransform()->Position(); }
float DistanceToPlayer(const Coin& coin) { return (coin.GetTransform()->Position() - PlayerPosition()).Magnitude(); }

// A coin on the floor, watched until it first moves: its distance to the player just before.
struct Watched {
    Platform::Ref<Coin> coin;
    Vector3 local;
    float distance = 0;
    float pulledFrom = -1;
    bool collected = false;

    void Frame() {
        Coin* c = coin.Get();
        if (!c || pulledFrom >= 0) return;
        if (c->_pIsCollected() || (c->GetTransform()->LocalPosition() - local).Magnitude() > 1e-5f) {
            pulledFrom = distance;
            collected = c->_pIsCollected();
            return;
        }
        distance = DistanceToPlayer(*c);
    }
};

TEST(GameSceneCoins, SeatedPassengersCoinsLandAndFlyToThePlayerWithinReachAndTheStoredBalanceGainsThem) {
    Platform::PlayerPrefs::SetInt("sk_c", 7);  // what the collected coins add to
    Testing::TimedLog log;
    Platform::Startup::RunBeforeFirstScene();
    ASSERT_NE(Platform::SceneManager::LoadScene(0), nullptr);
    ASSERT_TRUE(StepUntil([] { return GameManager::_pIsInitialised() && GameManager::_pPlayer(); }, 15));
    ASSERT_EQ(CurrencyManager::_pCoins(), 7);
    Train* train = GameManager::_pTrain();
    ASSERT_NE(train, nullptr);
    const int seats = train->_pCarriages()[0]->TotalSeats();
    ASSERT_EQ(seats, 4) << "the first carriage's seats open from the start";

    // A fixed pool that hands out its oldest copy again: nobody may collect in a run without input.
    PrefabPool* pool = ObjectPool::_pInstance()->_coinPool.Get();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->_pPoolSize(), 64);
    EXPECT_TRUE(pool->_pCanReuseInstances());

    // Every seat taken, every coin on the floor; attraction is on 2 s after the drop.
    std::vector<Watched> coins;
    const auto onTheFloor = [&] {
        coins.clear();
        for (Coin* c : RT().FindObjectsOfType<Coin>())
            if (c->_pIsCollectable())
                coins.push_back({Platform::Ref<Coin>(c), c->GetTransform()->LocalPosition(), DistanceToPlayer(*c)});
        return coins.size() == static_cast<std::size_t>(seats);
    };
    ASSERT_TRUE(StepUntil(onTheFloor, 90)) << "one coin a seated passenger: " << coins.size();
    RT().StepFrames(120, kFrame);
    ASSERT_TRUE(onTheFloor()) << "still on the floor while the player stands";
    for (const Watched& w : coins) {
        Coin* c = w.coin.Get();
        EXPECT_NE(c->_visual.Get(), nullptr);
        EXPECT_NE(c->_trailRenderer.Get(), nullptr);
        EXPECT_EQ(c->GetTransform()->Parent(), train->GetTransform());
        EXPECT_NEAR(w.local.y, 0, 0.5f) << "on the carriage floor";
        ASSERT_GT(w.distance, kReach) << "the player has not walked yet";
    }

    // On the stick towards the first coin on the floor until within 2.9 units, one coin after the
    // other: inside the reach, well short of the coin itself.
    std::string text;
    for (int i = 0; i < seats; ++i) text += "wait 0.1\nwalk-to Coin 2.9 30\n";
    std::string error;
    auto steps = Carriages::ParsePlayScript(text, error);
    ASSERT_TRUE(steps) << error;
    Carriages::PlayScript walk(std::move(*steps));
    double now = 0;
    const auto allCollected = [&] {
        for (const Watched& w : coins)
            if (!w.coin->_pIsCollected()) return false;
        return true;
    };
    for (int frame = 0; frame < 60 * 60 && !walk.Finished() && !allCollected(); ++frame) {
        walk.BeforeFrame(now);
        RT().Step(kFrame);
        now += kFrame;
        for (Watched& w : coins) w.Frame();
    }
    ASSERT_FALSE(walk.Failed()) << "a walk timed out";
    ASSERT_TRUE(StepUntil(allCollected, 2, [&] {
        for (Watched& w : coins) w.Frame();
    })) << "every coin reached the player";
    for (const Watched& w : coins) {
        // Just outside the reach the frame before: the player's last step took it in.
        EXPECT_GE(w.pulledFrom, kReach - 0.05f) << "pulled as soon as the player stepped within the reach";
        EXPECT_LE(w.pulledFrom, kReach + 0.2f) << "no pull from farther than the reach";
        EXPECT_FALSE(w.collected) << "flown in, not walked into";
    }

    // The pickup effects end and the balance gains one coin each.
    const int expected = 7 + seats;
    const std::string fxDone = std::string(Coin::DEBUG_LOG_PREFIX) + "_coinFXCount: 0";
    ASSERT_TRUE(StepUntil([&] { return !log.Times(fxDone).empty() && CurrencyManager::_pCoins() == expected; }, 5))
        << "coins " << CurrencyManager::_pCoins();
    RT().StepFrames(120, kFrame);  // nothing more lands
    EXPECT_EQ(CurrencyManager::_pCoins(), expected);
    EXPECT_EQ(Coin::_currentCoinFXCount, 0);

    VeltoEngine::SaveData::SaveDataFacade::Save();
    Platform::PlayerPrefs::Reopen();
    EXPECT_EQ(Platform::PlayerPrefs::GetInt("sk_c", -1), expected);
    EXPECT_EQ(log.Count(Platform::LogLevel::Error), 0u);
}

}  // namespace
