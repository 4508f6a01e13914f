// Dropped coins: the landing spot, the hop, the 2 s wait, the pull and the collection.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/ftue/FtueController.h"
#include "game/world/CurrencyManager.h"
#include "game/world/pickups/Coin.h"
#include "game/world/pickups/PickupWorld.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "support/LogCapture.h"
#include "support/MathExpect.h"

using Platform::LogLevel;
using Platform::Vector3;
using Testing::Frame;
using Testing::Frames;
using Testing::PickupWorld;

// Each axis is halved, rounded with ties to even, and doubled. So 3 becomes 1.5, then 2, then 4,
// while 5 becomes 2.5, then 2, then 4 again. Odd inputs therefore land on multiples of four, and
// 2.9 and 3.1 part ways to 2 and 4. An input of -1 may give negative zero, which compares equal to
// 0.
TEST(CoinSnap, HalvesGoToTheEvenNeighbour) {
    struct Case {
        float in, out;
    };
    const Case cases[] = {{1, 0}, {3, 4}, {5, 4}, {-3, -4}, {-1, 0}, {2.9f, 2}, {3.1f, 4}, {4.944f, 4}, {-4.944f, -4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        const Vector3 snapped = Coin::SnapToEvenGrid(Vector3(c.in, c.in, c.in));
        EXPECT_EQ(snapped.x, c.out);
        EXPECT_EQ(snapped.y, c.out);
        EXPECT_EQ(snapped.z, c.out);
    }
}

// Where a coin lands, by the train's state and the nearest unlocked tile.
TEST(CoinLanding, NearTheNearestUnlockedTileOnTheFloorOrWhereItWasDropped) {
    struct Case {
        const char* name;
        bool moving;
        bool tile;
        float tileZ;
        bool landed;
        float z;
    };
    // The z values come from shifting the tile by 4, back when standing and ahead when moving, and
    // then snapping. A tile at 5 gives 1 and so 0 when standing, or 9 and so 8 when moving; a tile
    // at -1 gives -5 and so -4.
    const Case cases[] = {
        {"standing: half a tile behind", false, true, 8, true, 4},
        {"moving: half a tile ahead", true, true, 8, true, 12},
        {"standing, on a half: 0.5 goes to 0", false, true, 5, true, 0},
        {"moving, on a half: 4.5 goes to 4", true, true, 5, true, 8},
        {"standing, on a half: -2.5 goes to -2", false, true, -1, true, -4},
        {"no unlocked tile", false, false, 0, false, 0},
        {"no floor within 8 units", false, true, 120, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh runtime for each case, so that no tile, train or coin of the case before can be
        // picked as the nearest.
        Testing::StopTestRuntime();
        Testing::StartTestRuntime();
        PickupWorld w;
        PickupWorld::Floor();
        // A locked tile that must be passed over. Without it, the case with no unlocked tile would
        // merely test an empty world.
        PickupWorld::AddTile({-8, 0, 0}, false);
        if (c.tile) PickupWorld::AddTile({8, 0, c.tileZ});
        Train* train = Platform::SceneObject::Create("Train")->AddComponent<Train>();
        GameManager::_train.Reset(train);
        if (c.moving) train->Move();
        // Far beyond the pull's reach, so the coin's position later on is the work of the hop
        // alone.
        w.AddPlayer({0, 0, 30});
        Frame();

        Testing::LogCapture log;
        const Vector3 dropped(6, 1.5f, 2);
        Coin* coin = w.Drop(dropped);
        ASSERT_NE(coin, nullptr);
        EXPECT_EQ(coin->GetTransform()->Parent(), train->GetTransform());
        ASSERT_NE(coin->_pPositionMarker(), nullptr);
        EXPECT_EQ(coin->_pPositionMarker()->Name(), "Coin Position Marker");
        EXPECT_FALSE(coin->_pPositionMarker()->ActiveSelf());
        EXPECT_TRUE(coin->_trailRenderer->Enabled());
        // The warning belongs to a tile that was found but had no floor near its landing spot.
        // Having no unlocked tile leaves the coin where it is without a word.
        EXPECT_EQ(log.Has(LogLevel::Warning, "Unable to find a valid position on NavMesh"),
                  c.tile && !c.landed);

        const Platform::Transform* marker = coin->_pPositionMarker()->GetTransform();
        if (c.landed) {
            EXPECT_EQ(marker->Parent(), train->GetTransform());
            const Vector3 at = marker->Position();
            EXPECT_NEAR(at.z, c.z, 0.3f);
            EXPECT_NEAR(at.y, 0, 0.3f);
            const float x = std::nearbyint(at.x);
            EXPECT_NEAR(at.x, x, 0.3f);
            // The sideways spot varies, so the test accepts any even value from -4 to 4 and allows
            // for the small offset the floor lookup may add.
            EXPECT_TRUE(x == -4 || x == -2 || x == 0 || x == 2 || x == 4) << at.x;
        }

        Frames(95);  // past the 1.5 s hop, before the pull could start
        EXPECT_EQ(coin->_pIsCollectable(), c.landed);
        if (c.landed) {
            // Compared in local space, because coin and marker both hang from the train and have
            // to agree whatever the train does.
            Testing::ExpectVecNear(coin->GetTransform()->LocalPosition(), marker->LocalPosition());
            EXPECT_FALSE(coin->_trailRenderer->Enabled()) << "the trail goes off when the hop ends";
            EXPECT_LT(coin->_pCurrentRotSpeed(), coin->_rotateSpeed) << "the spin slows once landed";
        } else {
            Testing::ExpectVecNear(coin->GetTransform()->Position(), dropped);
            EXPECT_EQ(coin->_pCurrentRotSpeed(), coin->_rotateSpeed) << "keeps spinning at full speed";
            EXPECT_TRUE(coin->_trailRenderer->Enabled());
        }
    }
}

// The arrow needs both conditions, an active lesson and a biome other than index 0. Each of the
// first two cases lacks one of them.
TEST(CoinLanding, TheArrowShowsOnlyDuringTheLessonAwayFromHome) {
    struct Case {
        bool ftue;
        int biome;
        bool shown;
    };
    for (const Case& c : {Case{false, 1, false}, Case{true, 0, false}, Case{true, 1, true}}) {
        SCOPED_TRACE(std::to_string(c.ftue) + " " + std::to_string(c.biome));
        FtueController::_isFtueActive = c.ftue;
        GameManager::_currentBiomeIndex = c.biome;
        PickupWorld w;
        Coin* coin = w.Drop({0, 0, 0});
        EXPECT_EQ(coin->_ftueArrow->ActiveSelf(), c.shown);
    }
}

// The pull: from 2 s after the drop, within sqrt(10), judged on the distance before the move.
TEST(CoinPull, WaitsTwoSecondsThenCollectsWithinReach) {
    PickupWorld w;
    w.AddPlayer({0, 0, 0});
    Frame();
    Coin* coin = w.Drop({0, 0, 0});  // no unlocked tile: it stays on the player
    // Despite its name the value lies two seconds after the drop: it is the moment from which the
    // pull may start.
    EXPECT_FLOAT_EQ(coin->_pSpawnTime(), Platform::Time::GameTime() + 2.0f);
    Frames(118);  // 1.97 s
    EXPECT_FALSE(coin->_pIsCollected());
    // Two seconds are 120 frames, and summed float time may cross the mark a frame early or late,
    // so up to three frames are allowed after the 118.
    for (int i = 0; i < 3 && !coin->_pIsCollected(); ++i) Frame();
    EXPECT_TRUE(coin->_pIsCollected());
    EXPECT_EQ(CurrencyManager::_pCoins(), 1) << "without a HUD the coin lands at once";
    EXPECT_TRUE(coin->GetSceneObject()->ActiveSelf()) << "given back on the next frame";
    Frame();
    EXPECT_FALSE(coin->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(w.coinPool->_pActiveCount(), 0);
}

// At a squared distance of 1.2 the first frame finds the coin too far to collect and pulls it
// below 1, and the second frame, judging that new distance, collects it. At 0.9 the first frame is
// enough. The pull's own limit is a squared distance of 10, so 9.9 moves and 10.5 does not.
TEST(CoinPull, MovesOnlyWithinReachAndCollectsOnTheDistanceBeforeTheMove) {
    struct Case {
        const char* name;
        float sqrDistance;
        bool moves;
        int framesToCollect;  // 0: never
    };
    const Case cases[] = {
        {"squared 1.2: pulled, collected the frame after", 1.2f, true, 2},
        {"squared 0.9: collected at once", 0.9f, true, 1},
        {"squared 9.9: pulled", 9.9f, true, 0},
        {"squared 10.5: out of reach", 10.5f, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::StopTestRuntime();
        Testing::StartTestRuntime();
        PickupWorld w;
        // Kept 100 units away while the wait runs out, so the coin is still at its drop point when
        // the player is put at the exact distance.
        Player* player = w.AddPlayer({0, 0, 100});
        Coin* coin = w.Drop({0, 0, 0});
        Frames(125);  // past the 2 s wait
        ASSERT_FALSE(coin->_pIsCollected());
        player->GetTransform()->SetPosition({std::sqrt(c.sqrDistance), 0, 0});
        Frame();
        const float moved = coin->GetTransform()->Position().x;
        EXPECT_EQ(moved > 0, c.moves) << moved;
        EXPECT_EQ(coin->_pIsCollected(), c.framesToCollect == 1);
        if (c.framesToCollect == 2) {
            EXPECT_LT((coin->GetTransform()->Position() - player->GetTransform()->Position()).SqrMagnitude(), 1.0f);
            Frame();
            EXPECT_TRUE(coin->_pIsCollected());
        }
    }
}

// The limit applies to the effects and not to the money. All three coins are collected in the same
// stretch, two effects play and the count of coins still reaches 3.
TEST(CoinCollection, AtMostTwoEffectsPerHalfSecondAndTheirCountIsLogged) {
    PickupWorld w;
    w.AddPlayer({0, 0, 0});
    Coin* coins[] = {w.Drop({0, 0, 0}), w.Drop({0, 0, 0}), w.Drop({0, 0, 0})};
    Testing::LogCapture log;
    Frames(125);
    for (Coin* c : coins) EXPECT_TRUE(c->_pIsCollected());
    EXPECT_EQ(CurrencyManager::_pCoins(), 3) << "the third coin still pays";
    EXPECT_EQ(w.fxPool->_pActiveCount(), 2);
    EXPECT_EQ(Coin::_currentCoinFXCount, 2);
    // Just over half a second, in which the counter drops from 2 to 0 one step at a time and logs
    // each value.
    Frames(31);
    EXPECT_TRUE(log.HasExact(LogLevel::Info, "[Coin] _coinFXCount: 1"));
    EXPECT_TRUE(log.HasExact(LogLevel::Info, "[Coin] _coinFXCount: 0")) << "runs although the coins are pooled";
    EXPECT_EQ(Coin::_currentCoinFXCount, 0);
}

TEST(CoinCollection, ACollectedCoinDoesNothingUntilItsNextDrop) {
    PickupWorld w;
    // One instance and no growth force the second drop to hand out the same coin, so the test can
    // see that its collected state was cleared.
    w.coinPool->_prefabs[0]._count = 1;
    w.coinPool->_onInstantiateFailed = PrefabPool::EInstantiateFailedPolicy::FAIL;
    Player* player = w.AddPlayer({0, 0, 0});
    Coin* coin = w.Drop({0, 0, 0});
    Frames(125);
    ASSERT_TRUE(coin->_pIsCollected());
    const Platform::Quaternion spin = coin->_visual->Rotation();
    // A squared distance of 2.25 is well within reach, so a coin still at work would be pulled and
    // could pay a second time.
    player->GetTransform()->SetPosition({1.5f, 0, 0});
    Frames(3);
    EXPECT_EQ(CurrencyManager::_pCoins(), 1);
    Testing::ExpectSameRotation(coin->_visual->Rotation(), spin);

    Coin* again = w.Drop({0, 0, 0});
    ASSERT_EQ(again, coin) << "the pool has only this one";
    EXPECT_FALSE(again->_pIsCollected());
    Frame();
    EXPECT_GT(Platform::Quaternion::Angle(coin->_visual->Rotation(), spin), 0.5f) << "spinning again";
}
