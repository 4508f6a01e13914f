// Reward chests: the game manager's timer and reward choice, and a chest's set-up and opening.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/pools/PrefabPool.h"
#include "game/GameWorld.h"
#include "game/world/ObjectPool.h"
#include "game/world/ResourceManager.h"
#include "game/world/Tile.h"
#include "game/world/TileLocked.h"
#include "game/world/pickups/Coin.h"
#include "game/world/rewards/Chest.h"
#include "platform/Time.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/Resources.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "support/LogCapture.h"

using Testing::RT;
using Res = GlobalDefines::EResourceType;
using Reward = GlobalDefines::ERewardType;
using Req = Tile::ResourceRequirement;

namespace {

// At 30 frames a second, the products in the tests read as seconds times 30: 29 * 30 frames are 29
// seconds.
constexpr double kFrame = 1.0 / 30.0;

// A manager that never starts (so nothing but the tests moves its state), with tiles and a
// chest template.
struct ChestWorld {
    Testing::GameWorld world;
    Platform::SceneObject* grid = nullptr;
    Platform::SceneObject* chestTemplate = nullptr;

    ChestWorld() {
        // The instance is set by hand because a manager that never starts cannot be relied on to
        // register itself.
        GameManager::_instance.Reset(world.gm);
        grid = Platform::SceneObject::Create("Grid");
        chestTemplate = Testing::Child(world.holder, "Chest");
        chestTemplate->AddComponent<Chest>();
        world.gm->_chestPrefab.Reset(chestTemplate);
    }

    // Makes a tile with a price and a locked panel, and registers it with the manager. Whether the
    // tile is unlocked and whether its panel is visible are separate settings, so a test can have
    // a locked tile that is not shown as locked.
    Tile* AddTile(const std::string& id, Platform::Vector3 at, std::vector<Req> price, bool unlocked,
                  bool lockedVisible) {
        auto* o = Platform::SceneObject::Create("Tile_" + id);
        // The object stays inactive until its fields and panel are in place, so that nothing on it
        // starts with half of its set-up.
        o->SetActive(false);
        o->GetTransform()->SetParent(grid->GetTransform(), false);
        o->GetTransform()->SetLocalPosition(at);
        Tile* t = o->AddComponent<Tile>();
        t->_id = id;
        t->_isUnlocked = unlocked;
        t->_resourceRequirements = Platform::Array<Req>{price};
        auto* panelObj = Testing::Child(o, "Locked");
        auto* group = panelObj->AddComponent<Platform::CanvasGroup>();
        // The panel's alpha is what marks a tile as shown locked: 1 is visible, 0 is hidden.
        group->SetAlpha(lockedVisible ? 1.0f : 0.0f);
        panelObj->AddComponent<TileLocked>()->_canvasGroup.Reset(group);
        o->SetActive(true);
        GameManager::_tiles.emplace_back(t);
        return t;
    }

    // Gives the chests in play. The timer tests expect an empty list before the first spawn, so
    // the template under the inactive holder is not counted.
    std::vector<Chest*> Chests() const { return RT().FindObjectsOfType<Chest>(); }
};

// Tries intervals from zero upward, because an interval of 0 would be due at once if the timer ran
// at all. The timer itself must also stay at 0.
TEST(ChestTimer, AtStageZeroNoChestEverComes) {
    for (float interval : {0.0f, 1.0f, 30.0f}) {
        SCOPED_TRACE(interval);
        Testing::StopTestRuntime();
        Testing::StartTestRuntime();
        ChestWorld w;
        w.AddTile("a", {0, 0, 0}, {}, true, false);
        w.world.gm->_chestSpawnInterval = interval;
        GameManager::_gameState = GameManager::EGameState::MOVE_TRAIN;
        // 10 * 60 * 30 = 18000 frames are ten minutes, twenty times the longest interval.
        RT().StepFrames(10 * 60 * 30, kFrame);
        EXPECT_TRUE(w.Chests().empty());
        EXPECT_EQ(w.world.gm->_rewardChestSpawnTimer, 0.0f);
    }
}

// Walks the timer through its conditions in order: wrong state, interval not yet over, interval
// over, chest still standing, chest removed. Each step relies on the state left by the one before.
TEST(ChestTimer, AtStageOneAChestComesAfterTheIntervalAndTheNextOnlyAfterRemoval) {
    ChestWorld w;
    Tile* blank = w.AddTile("a", {8, 0, 0}, {}, true, false);
    // A locked tile is no place for a chest. Having one here makes the offset check below prove
    // that the blank tile was chosen.
    w.AddTile("locked", {16, 0, 0}, {{Res::WOOD, 2}}, false, true);
    GameManager::_currentStage = 1;
    w.world.gm->_chestSpawnInterval = 30;
    RT().StepFrames(60 * 30, kFrame);  // still NULL: the timer waits
    EXPECT_TRUE(w.Chests().empty());
    GameManager::_gameState = GameManager::EGameState::MOVE_TRAIN;
    RT().StepFrames(29 * 30, kFrame);
    EXPECT_TRUE(w.Chests().empty());
    // 870 + 31 = 901 frames, just past the 900 frames that make 30 seconds.
    RT().StepFrames(31, kFrame);
    ASSERT_EQ(w.Chests().size(), 1u);
    Chest* chest = w.world.gm->_pCurrentChest();
    ASSERT_NE(chest, nullptr);
    // 0.5 up and 2 units in one of four directions from the only blank tile.
    const Platform::Vector3 offset = chest->GetTransform()->Position() - blank->GetTransform()->Position();
    EXPECT_NEAR(offset.y, 0.5f, 1e-4f);
    // A step of 2 along one axis gives a sum of 2 whichever of the four directions was drawn; a
    // diagonal step of 2 and 2 would give 4.
    EXPECT_NEAR(std::abs(offset.x) + std::abs(offset.z), 2.0f, 1e-4f);

    // Ninety seconds are three whole intervals, so a timer that ignored the standing chest would
    // have brought more.
    RT().StepFrames(90 * 30, kFrame);
    EXPECT_EQ(w.Chests().size(), 1u);
    chest->Remove();
    // Removal takes time; 40 frames, about 1.3 seconds, let it finish before the scene is
    // searched.
    RT().StepFrames(40, kFrame);
    EXPECT_TRUE(w.Chests().empty());
    EXPECT_EQ(w.world.gm->_pCurrentChest(), nullptr);
    RT().StepFrames(31 * 30, kFrame);
    EXPECT_EQ(w.Chests().size(), 1u);
}

// Calls SpawnChest directly, so neither the timer nor the choice of tile plays a part; only the
// tile's id decides what happens.
TEST(ChestTimer, TheWorkbenchTakesItsOwnOffsetAndTheSosTileGetsNoChestButResetsTheTimer) {
    ChestWorld w;
    Tile* bench = w.AddTile("3B_WORKBENCH", {8, 0, 8}, {}, true, false);
    Tile* sos = w.AddTile("RAFT_SOS", {0, 0, 0}, {}, true, false);
    // Any value other than 0 would do; it makes the reset by the SOS tile visible.
    w.world.gm->_rewardChestSpawnTimer = 12;
    w.world.gm->SpawnChest(sos);
    EXPECT_EQ(w.world.gm->_rewardChestSpawnTimer, 0.0f);
    EXPECT_EQ(w.world.gm->_pCurrentChest(), nullptr);
    w.world.gm->SpawnChest(bench);
    Chest* chest = w.world.gm->_pCurrentChest();
    ASSERT_NE(chest, nullptr);
    const Platform::Vector3 offset = chest->GetTransform()->Position() - bench->GetTransform()->Position();
    EXPECT_NEAR(offset.x, -2.0f, 1e-4f);
    EXPECT_NEAR(offset.y, 0.5f, 1e-4f);
    EXPECT_NEAR(offset.z, -4.944f, 1e-3f);
    EXPECT_EQ(chest->_pAdPlacementID(), "sa_coins");
}

// Shows the order in which a reward is decided. A beacon away from home pays beacon coins, and a
// spot at home near the workbench pays currency. Otherwise the chest gives a resource that the
// shown locked tiles still lack, then one from the price of a tile not shown, and wood when no
// tile has a price.
TEST(ChestReward, ChosenFromWhereItIsAndWhatTheLockedTilesNeed) {
    struct Case {
        const char* name;
        int biome;
        bool beacon;
        bool nearWorkbench;
        std::vector<std::vector<Req>> lockedVisible;  // one price per visible locked tile
        std::vector<Req> hiddenPrice;                 // a tile not shown locked
        int woodHeld;
        Reward type;
        std::vector<Res> allowed;
    };
    // In the first case 5 wood are held against a price of 4, so wood is covered and metal is the
    // one resource still lacking. The two home cases share the same price and differ only in the
    // distance to the workbench.
    const Case cases[] = {
        {"lacking metal", 1, false, false, {{{Res::WOOD, 4}}, {{Res::METAL, 2}}}, {}, 5, Reward::RESOURCE, {Res::METAL}},
        {"nothing shown", 1, false, false, {}, {{Res::ROPE, 3}}, 0, Reward::RESOURCE, {Res::ROPE}},
        {"no price anywhere", 1, false, false, {}, {}, 0, Reward::RESOURCE, {Res::WOOD}},
        {"home near bench", 0, false, true, {{{Res::WOOD, 4}}}, {}, 0, Reward::CURRENCY, {}},
        {"home far from bench", 0, false, false, {{{Res::WOOD, 4}}}, {}, 0, Reward::RESOURCE, {Res::WOOD}},
        {"beacon away", 1, true, false, {{{Res::WOOD, 4}}}, {}, 0, Reward::SOS_BEACON_COINS, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::StopTestRuntime();
        Testing::StartTestRuntime();
        ChestWorld w;
        GameManager::_currentBiomeIndex = c.biome;
        w.AddTile("3B_WORKBENCH", {0, 0, 0}, {}, true, false);
        // Locked tiles stand at x = 48, 56 and so on, and their ids are built from x, so no two
        // share an id or a place.
        float x = 40;
        for (const auto& price : c.lockedVisible) {
            x += 8;
            w.AddTile("l" + std::to_string(x), {x, 0, 0}, price, false, true);
        }
        w.AddTile("hidden", {x + 8, 0, 0}, c.hiddenPrice, false, false);
        if (c.woodHeld > 0) ResourceManager::AddResource(Res::WOOD, c.woodHeld, {}, false);
        // The workbench is at the origin, so the near spot is about 14.1 away and the far one 30.
        const Platform::Vector3 at = c.nearWorkbench ? Platform::Vector3(10, 0, 10) : Platform::Vector3(30, 0, 0);
        // Asking eight times would reveal a choice that varies from call to call and sometimes
        // falls outside the allowed list.
        for (int draw = 0; draw < 8; ++draw) {
            const GlobalDefines::Reward r = w.world.gm->GetChestReward(at, c.beacon);
            EXPECT_EQ(r.rewardType, c.type);
            if (c.type == Reward::RESOURCE)
                EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), r.resourceType), c.allowed.end());
            else
                EXPECT_EQ(r.currencyType, GlobalDefines::ECurrencyType::COIN);
        }
    }
}

// A chest template with resource objects and a group of three coins worth 1, 2 and 3, the last
// inactive, beside an object that is no coin.
struct ChestTemplate {
    // The parts are set on the template itself, so they must be in place before the first copy is
    // made; later copies then carry them.
    Chest* chest = nullptr;
    explicit ChestTemplate(ChestWorld& w) {
        Platform::SceneObject* t = w.chestTemplate;
        chest = t->GetComponent<Chest>();
        chest->_visual.Reset(Testing::Child(t, "Visual")->GetTransform());
        chest->_wood.Reset(Testing::Child(t, "Wood"));
        chest->_rope.Reset(Testing::Child(t, "Rope"));
        chest->_metal.Reset(Testing::Child(t, "Metal"));
        auto* coins = Testing::Child(t, "Coins");
        // The group starts switched off, so finding it active after a spawn shows that the chest
        // turned it on for a coin reward.
        coins->SetActive(false);
        for (int i = 0; i < 3; ++i) {
            auto* coin = Testing::Child(coins, "Coin" + std::to_string(i));
            // The values 1, 2 and 3 add up to 6, while the number of coins is 3, so a sum and a
            // count cannot be confused.
            coin->AddComponent<Coin>()->_multiplier = i + 1;
            coin->SetActive(i != 2);
        }
        // This child has no Coin component; it must be neither counted nor logged as a coin.
        Testing::Child(coins, "Sparkle");
        chest->_workbenchBonusCoin.Reset(coins);
    }
};

// Starts a coin chest, a beacon chest and two resource chests from one template, changing the
// biome, the beacon flag and the save data in between. The order matters, because each part leaves
// its settings in place for the next.
TEST(ChestStart, ACoinChestCountsEveryCoinAndAResourceChestTakesTheSettingsAmount) {
    ChestWorld w;
    ChestTemplate tmpl(w);
    Tile* bench = w.AddTile("3B_WORKBENCH", {0, 0, 0}, {}, true, false);
    // This is the only tile with a price and it is not shown locked, so the resource chests
    // further down can only fall back on its metal.
    w.AddTile("far", {40, 0, 0}, {{Res::METAL, 3}}, true, false);
    GameManager::_currentBiomeIndex = 0;
    Testing::LogCapture cap;
    w.world.gm->SpawnChest(bench);
    RT().Step(kFrame);
    Chest* coinChest = w.world.gm->_pCurrentChest();
    ASSERT_NE(coinChest, nullptr);
    EXPECT_EQ(coinChest->_pRewardType(), Reward::CURRENCY);
    // The inactive third coin has to be among them; without it there would be 2 coins and an
    // amount of 3.
    EXPECT_EQ(coinChest->_coinRewards.size(), 3u);
    EXPECT_EQ(coinChest->_pCurrencyAmount(), 6);
    EXPECT_TRUE(coinChest->_workbenchBonusCoin->ActiveSelf());
    EXPECT_TRUE(cap.HasExact(Platform::LogLevel::Info, "[Chest]  coinRewards:3"));
    EXPECT_TRUE(cap.HasExact(Platform::LogLevel::Info, "[Chest]  coin reward found Coin2"));
    EXPECT_FALSE(cap.Has(Platform::LogLevel::Info, "Sparkle"));

    // A beacon chest away from home pays 10 for every coin, whatever it is worth.
    GameManager::_currentBiomeIndex = 1;
    // The flag is set on the template so that the copy already has it when it starts, and is
    // cleared at once so that later copies are ordinary chests.
    tmpl.chest->_pIsBeaconChest = true;
    auto* beacon = Platform::Instantiate(w.chestTemplate, Platform::Vector3(40, 0, 0), Platform::Quaternion::Identity());
    tmpl.chest->_pIsBeaconChest = false;
    RT().Step(kFrame);
    Chest* b = beacon->GetComponent<Chest>();
    EXPECT_EQ(b->_pRewardType(), Reward::SOS_BEACON_COINS);
    EXPECT_EQ(b->_pCurrencyAmount(), 30);
    EXPECT_TRUE(cap.HasExact(Platform::LogLevel::Info, "[Chest] SOS_BEACON_COINS coinRewards:3"));

    // Away from home a resource chest: the manager's count, then the test amount once the
    // first-time-user experience is complete.
    w.world.gm->_numChestResources = 3;
    // The test amount differs from the manager's 3, so the result tells which of the two sources
    // was used.
    GameManager::NTestMapping::resource_chest_reward_amount = 7;
    for (bool ftueComplete : {false, true}) {
        GameManager::_pSaveData()->_data->_isFtueComplete = ftueComplete;
        auto* copy = Platform::Instantiate(w.chestTemplate, Platform::Vector3(40, 0, 0), Platform::Quaternion::Identity());
        RT().Step(kFrame);
        Chest* c = copy->GetComponent<Chest>();
        EXPECT_EQ(c->_pRewardType(), Reward::RESOURCE);
        EXPECT_EQ(c->_pRewardResource(), Res::METAL);
        EXPECT_EQ(c->_pResourceAmount(), ftueComplete ? 7 : 3);
        EXPECT_TRUE(c->_metal->ActiveSelf());
        EXPECT_FALSE(c->_wood->ActiveSelf());
        EXPECT_FALSE(c->_rope->ActiveSelf());
    }
}

// Makes the same chest twice, once at the start of the scene and once after two seconds, so the
// time passed is what separates a chest that stands still from one that drops.
TEST(ChestStart, TheLandingRunsOnlyOnceTwoSecondsOfTheSceneHavePassed) {
    ChestWorld w;
    ChestTemplate tmpl(w);
    auto* early = Platform::Instantiate(w.chestTemplate, Platform::Vector3(), Platform::Quaternion::Identity());
    RT().Step(kFrame);
    EXPECT_EQ(early->GetComponent<Chest>()->_visual->LocalPosition().y, 0.0f);
    EXPECT_FALSE(Platform::Tweens::Current().IsTweening(early->GetComponent<Chest>()->_visual.Get()));
    // 60 frames are 2 seconds, and with the step already taken the scene is past the limit when
    // the second chest is made.
    RT().StepFrames(60, kFrame);
    auto* late = Platform::Instantiate(w.chestTemplate, Platform::Vector3(), Platform::Quaternion::Identity());
    RT().Step(kFrame);
    Platform::Transform* visual = late->GetComponent<Chest>()->_visual.Get();
    // One frame into the drop the visual is still more than 40 up, so it was lifted before it
    // began to fall.
    EXPECT_GT(visual->LocalPosition().y, 40.0f);
    RT().StepFrames(40, kFrame);  // the drop, then the jump in place
    EXPECT_NEAR(visual->LocalPosition().y, 0.0f, 1e-3f);
}

// Follows one chest from opening to removal: the units arrive one by one, the chest disappears and
// the manager forgets it, and the impact effect ends up back in its pool.
TEST(ChestOpen, PaysEachRewardATenthApartThenShrinksAwayAndGivesTheImpactBack) {
    ChestWorld w;
    ChestTemplate tmpl(w);
    auto* poolsObj = Platform::SceneObject::Create("ObjectPool");
    auto* pools = poolsObj->AddComponent<ObjectPool>();
    auto* impactObj = Testing::Child(poolsObj, "Impact");
    auto* impact = impactObj->AddComponent<PrefabPool>();
    impact->_prefabs.push_back({Testing::Child(w.world.holder, "ImpactFx"), 1});
    pools->_impactPfxPool.Reset(impact);
    // Called by hand, and only after the impact pool has been wired in, so that the pool is ready
    // before the chest is spawned.
    pools->OnStartInitialising();

    GameManager::_currentBiomeIndex = 1;
    w.world.gm->_numChestResources = 3;
    // Rope is the only resource with a price and none is held, so the reward has to be rope.
    w.AddTile("t", {0, 0, 0}, {{Res::ROPE, 5}}, false, true);
    w.world.gm->SpawnChest(w.AddTile("home", {8, 0, 0}, {}, true, false));
    RT().Step(kFrame);
    Chest* chest = w.world.gm->_pCurrentChest();
    ASSERT_NE(chest, nullptr);
    ASSERT_EQ(chest->_pRewardResource(), Res::ROPE);
    chest->Open();
    // Holds the frame at which each new unit was first seen. At most one entry is added per frame,
    // so units paid together would show up one frame apart and fail the spacing check.
    std::vector<int> ropeAt;
    for (int frame = 0; frame < 60; ++frame) {
        const int* held = ResourceManager::_pResources().Find(Res::ROPE);
        if (held && static_cast<int>(ropeAt.size()) < *held) ropeAt.push_back(frame);
        RT().Step(kFrame);
    }
    ASSERT_EQ(ropeAt.size(), 3u);
    // A tenth of a second is 3 frames at 30 a second; the tolerance of 1 allows for rounding to
    // whole frames.
    EXPECT_NEAR(ropeAt[1] - ropeAt[0], 3, 1);
    EXPECT_NEAR(ropeAt[2] - ropeAt[1], 3, 1);
    RT().StepFrames(30, kFrame);
    EXPECT_TRUE(RT().FindObjectsOfType<Chest>().empty());
    EXPECT_EQ(w.world.gm->_pCurrentChest(), nullptr);
    RT().StepFrames(2, kFrame);
    EXPECT_EQ(impact->_pActiveCount(), 0);
    // The single instance must still exist, not merely be inactive: an effect destroyed together
    // with the chest would leave the pool with an empty reference.
    EXPECT_EQ(impact->InstanceDatas().size(), 1u);
    EXPECT_TRUE(impact->InstanceDatas().front()._instance.Get() != nullptr);
}

// Checks the real template loaded from the resources, not the one built above, so that the
// references the code relies on are filled in there.
TEST(ChestContent, TheTemplateCarriesItsVisualEffectClipsResourcesAndThreeCoins) {
    Platform::SceneObject* t = Platform::Resources::LoadTemplate("Chest");
    ASSERT_NE(t, nullptr);
    Chest* c = t->GetComponent<Chest>();
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c->_visual.Get(), nullptr);
    EXPECT_NE(c->_pfx.Get(), nullptr);
    EXPECT_NE(c->_openAnimation.Get(), nullptr);
    EXPECT_NE(c->_idleAnimation.Get(), c->_openAnimation.Get());
    for (auto* o : {c->_wood.Get(), c->_rope.Get(), c->_metal.Get()}) ASSERT_NE(o, nullptr);
    ASSERT_NE(c->_workbenchBonusCoin.Get(), nullptr);
    // The argument true includes inactive objects. It is needed because the third coin is switched
    // off, as the last check confirms, and would otherwise be missed.
    const std::vector<Coin*> coins = c->_workbenchBonusCoin->GetComponentsInChildren<Coin>(true);
    ASSERT_EQ(coins.size(), 3u);
    EXPECT_FALSE(coins[2]->GetSceneObject()->ActiveSelf());
}

}  // namespace
