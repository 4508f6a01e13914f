// The tile grid: keys, lifecycle, the tile array's queries, the pay-in, unlock gates and the
// lock rule, and the dormant blueprint pieces.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/data/PurchaseCost.h"
#include "game/GameWorld.h"
#include "game/world/CurrencyManager.h"
#include "game/world/GameManager.h"
#include "game/world/ResourceManager.h"
#include "game/world/Tile.h"
#include "game/world/TileLocked.h"
#include "game/world/TileSpawner.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/physics/Collider.h"
#include "platform/ui/RichText.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using Testing::RT;
using Req = Tile::ResourceRequirement;
using RT_ = GlobalDefines::EResourceType;

namespace {

// A hundred frames to the second, so frame counts read as hundredths: Frames(9) is 0.09 s and
// Frames(600) is 6 s.
constexpr double kStep = 0.01;
void Frames(int n) { RT().StepFrames(n, kStep); }

Platform::Array<Req> Price(std::initializer_list<Req> lines) { return Platform::Array<Req>(lines); }

// Tiles under one parent tagged like a carriage, each with a lock panel and unlocked content.
struct TileRig {
    Platform::SceneObject* carriage = nullptr;

    // The tag matters because it becomes the last part of every save key made under this parent.
    explicit TileRig(const std::string& tag = "CarriageStandard") {
        carriage = Platform::SceneObject::Create("Carriage");
        carriage->SetTag(tag);
    }

    // Made inactive, filled, then activated, so its creation sees the authored fields.
    Tile* Make(const std::string& id, float x, float z, Platform::Array<Req> price, Tile* master = nullptr,
               bool activate = true) {
        // The object name also shows up in logged errors, as in "Tile_0 (Tile)" for id 0.
        auto* o = Platform::SceneObject::Create("Tile_" + id);
        o->SetActive(false);
        o->GetTransform()->SetParent(carriage->GetTransform(), false);
        // The local position decides both the tile's place in the grid and the numbers in its save
        // key, so two tiles at one spot get the same key.
        o->GetTransform()->SetLocalPosition({x, 0, z});
        Tile* tile = o->AddComponent<Tile>();
        tile->_id = id;
        tile->_resourceRequirements = std::move(price);
        tile->_masterTile.Reset(master);
        auto* panelObj = Testing::Child(o, "Locked");
        auto* group = panelObj->AddComponent<Platform::CanvasGroup>();
        auto* panel = panelObj->AddComponent<TileLocked>();
        panel->_canvasGroup.Reset(group);
        // Two rows per panel. A price with more lines than that does not fit, which the panel
        // setup test makes use of.
        for (int i = 0; i < 2; ++i) {
            TileLocked::ResourceElement e;
            e._panel.Reset(Testing::Child(panelObj, "Row" + std::to_string(i)));
            panel->_elements.push_back(e);
        }
        tile->_unlocked.Reset(Testing::Child(o, "Unlocked"));
        // With activate false the caller can still change fields, such as a master that does not
        // exist yet, and activate the object later.
        if (activate) o->SetActive(true);
        return tile;
    }
};

// Balances start at 0 in every test; gains land at once without a HUD.
void GiveCoins(int n) {
    if (n > 0) CurrencyManager::AddCoin({}, n);
}

// Asks whether the panel is more than half opaque. This is stricter than GetLockedVisible, which
// still counts a panel that has nearly faded out.
bool PanelShown(const Tile* t) { return t->_tileLocked->_canvasGroup->Alpha() > 0.5f; }

// --- keys --------------------------------------------------------------------------------------

struct KeyCase {
    float x, z;
    const char* key;
};

TEST(TileKey, RoundsHalfToEvenAndEndsWithTheParentsTag) {
    // A half goes to the even neighbour: 4.5 gives 4 and 5.5 gives 6, and likewise -4.5 gives -4
    // and -5.5 gives -6. A negative x puts its minus sign straight after the dash, hence "T--4".
    const KeyCase cases[] = {{8, -16, "T-8_-16_CarriageStandard"},
                             {4.5f, 5.5f, "T-4_6_CarriageStandard"},
                             {-4.5f, -5.5f, "T--4_-6_CarriageStandard"},
                             {7.6f, 0.4f, "T-8_0_CarriageStandard"}};
    TileRig rig;
    for (const KeyCase& c : cases) {
        Tile* t = rig.Make("a", c.x, c.z, {});
        t->Initialise(false, true);
        EXPECT_EQ(t->_pSaveKey(), c.key) << c.x << "," << c.z;
    }
}

// Stored records are found by key, so a carriage bought during play has to give its tiles the same
// keys as it would after a restart.
TEST(TileKey, ACarriageAddedAfterTheTrainMovedKeysLikeAFreshStart) {
    auto keysOfCarriage = [](Train* train, std::size_t index) {
        std::vector<std::string> keys;
        for (Tile* t : train->_pCarriages()[index]->GetSceneObject()->GetComponentsInChildren<Tile>())
            keys.push_back(t->_pSaveKey());
        return keys;
    };
    auto addTiles = [](Testing::GameWorld& world) {
        for (int i = 0; i < 3; ++i) {
            // Puts tiles at x -8, 0 and 8, all at z -8, on the standard carriage, before the train
            // is built from it.
            auto* o = Testing::Child(world.standard, "T" + std::to_string(i), {8.0f * (i - 1), 0, -8});
            o->AddComponent<Tile>()->_id = "id" + std::to_string(i);
        }
    };
    std::vector<std::string> fresh;
    {
        // The inner scope ends this world before the second one is made, so that the two do not
        // exist together; only the key strings outlive it.
        Testing::GameWorld world;
        addTiles(world);
        // Has to be stored before BuildTrain, which reads the list to decide which carriages to
        // make.
        GameManager::_pSaveData()->_data->_trainCarriages = {Carriage::ECarriageType::STANDARD,
                                                              Carriage::ECarriageType::STANDARD};
        Train* train = world.BuildTrain();
        fresh = keysOfCarriage(train, 1);
        ASSERT_EQ(fresh.size(), 3u);
        // The tile is at z -8 in its carriage and the key says 40, so the second carriage stands
        // 48 along from the train's origin.
        EXPECT_EQ(fresh[0], "T--8_40_CarriageStandard");
    }
    Testing::GameWorld world;
    addTiles(world);
    Train* train = world.BuildTrain();
    // With the train this far away, a key taken from world positions would read
    // "T--8_1040_CarriageStandard" and not match the fresh one.
    train->GetTransform()->SetPosition({0, 0, 1000});
    train->OnPurchasedCarriage(Carriage::ECarriageType::STANDARD, false);
    EXPECT_EQ(keysOfCarriage(train, 1), fresh);
}

// --- lifecycle ---------------------------------------------------------------------------------

TEST(TileLifecycle, DefaultsWithoutARecordFollowTheMaster) {
    TileRig rig;
    Tile* master = rig.Make("m", 0, 0, {});
    Tile* plain = rig.Make("p", 8, 0, Price({{RT_::COIN, 5}, {RT_::WOOD, 3}}));
    // The follower has a price of its own, yet it is expected to open because its master does.
    Tile* follower = rig.Make("f", 16, 0, Price({{RT_::COIN, 5}}), master);
    plain->Initialise(true, true);
    EXPECT_FALSE(plain->_pIsUnlocked());
    EXPECT_EQ(plain->_pRuntimeResourceRequirements(), Price({{RT_::COIN, 5}, {RT_::WOOD, 3}}));
    // An empty price unlocks in its own initialisation; the follower initialises its master first.
    follower->Initialise(true, true);
    EXPECT_TRUE(master->_pIsInitialised());
    EXPECT_TRUE(master->_pIsUnlocked());
    EXPECT_TRUE(follower->_pIsUnlocked());
    EXPECT_TRUE(follower->_unlocked->ActiveSelf());
    // A second Initialise changes nothing.
    plain->_runtimeResourceRequirements[0]._amount = 1;
    plain->Initialise(true, true);
    EXPECT_EQ(plain->_pRuntimeResourceRequirements()[0]._amount, 1);
}

TEST(TileLifecycle, AStoredRecordIsCopiedAndAnInactiveTileIsLeftOut) {
    TileRig rig;
    SaveData::TileSaveData record;
    record._saveKey = "T-0_0_CarriageStandard";
    record._resources = Price({{RT_::COIN, 2}});
    // The same record is stored twice, and two tiles below share its key, so neither a duplicate
    // record nor a duplicate key may upset the lookup.
    GameManager::_pSaveData()->_data->_levelTileSaveData = {record, record};
    // The record variable is reused for another key; the two entries stored above keep their own
    // key.
    record._saveKey = "T-8_0_CarriageStandard";
    record._isUnlocked = true;
    GameManager::_pSaveData()->_data->_levelTileSaveData.push_back(record);
    Tile* a = rig.Make("b", 0, 0, Price({{RT_::COIN, 9}}));
    Tile* twin = rig.Make("a", 0, 0, Price({{RT_::COIN, 9}}));
    Tile* open = rig.Make("c", 8, 0, Price({{RT_::COIN, 9}}));
    Tile* hidden = rig.Make("d", 16, 0, {});
    // Switched off before the tiles are gathered, so it is missing from the array although its
    // empty price would have unlocked it.
    hidden->GetSceneObject()->SetActive(false);
    Testing::LogCapture cap;
    GameManager::OnCarriagesChanged();
    EXPECT_TRUE(cap.HasExact(Platform::LogLevel::Info, "[Tile]  Level Tile data loaded: T-0_0_CarriageStandard"));
    ASSERT_EQ(GameManager::_pTiles().size(), 3u);
    // The variable names and ids are crossed: twin has id "a" and therefore comes before the tile
    // called a, whose id is "b".
    EXPECT_EQ(GameManager::_pTiles()[0].Get(), twin);  // sorted by id
    EXPECT_TRUE(open->_pIsUnlocked());
    // The stored 2 wins over the authored 9.
    EXPECT_EQ(a->_pRuntimeResourceRequirements()[0]._amount, 2);
    // Both tiles were filled from records with the same content. Changing one must leave the other
    // at 2 and the authored price at 9, which holds only if each has its own array.
    a->_runtimeResourceRequirements[0]._amount = 1;
    EXPECT_EQ(twin->_pRuntimeResourceRequirements()[0]._amount, 2);  // no shared array
    EXPECT_EQ(a->_resourceRequirements[0]._amount, 9);
    // The flag alone is not enough: the tile's object must be active.
    hidden->_isUnlocked = true;
    EXPECT_FALSE(hidden->_pIsUnlocked());
}

TEST(TileLifecycle, AMasterCycleLogsItsErrorAndCountsTheMasterLocked) {
    TileRig rig;
    Tile* a = rig.Make("a", 0, 0, Price({{RT_::COIN, 1}}), nullptr, false);
    // Both tiles stay inactive until the loop is closed, since a can only be pointed at b once b
    // exists.
    Tile* b = rig.Make("b", 8, 0, Price({{RT_::COIN, 1}}), a, false);
    a->_masterTile.Reset(b);
    a->GetSceneObject()->SetActive(true);
    b->GetSceneObject()->SetActive(true);
    Testing::LogCapture cap;
    // Initialising a first initialises its master b, whose own master is a again. The loop is cut
    // there with an error that carries a's key, and both tiles still finish.
    a->Initialise(true, true);
    EXPECT_TRUE(cap.HasExact(Platform::LogLevel::Error, "[Tile]  Initialise: master tile cycle at T-0_0_CarriageStandard"));
    EXPECT_TRUE(a->_pIsInitialised());
    EXPECT_TRUE(b->_pIsInitialised());
    EXPECT_FALSE(b->_pIsUnlocked());
}

TEST(TileLifecycle, WithTheFtueIncompletePayingReducesTheAuthoredPriceAndTheSavedRecord) {
    TileRig rig;
    Tile* t = rig.Make("a", 0, 0, Price({{RT_::COIN, 3}}));
    Tile* neighbour = rig.Make("b", 8, 0, {});
    GameManager::OnCarriagesChanged();
    // Two coins against a price of three, so the pay-in runs dry with one coin owed and the tile
    // stays locked.
    GiveCoins(2);
    t->Purchase();
    Frames(60);
    // The authored list itself has gone from 3 to 1 here, not just the runtime copy.
    EXPECT_EQ(t->_resourceRequirements[0]._amount, 1);
    GameManager::_pSaveData()->SetLevelTileData({t, neighbour});
    const auto& saved = GameManager::_pSaveData()->_data->_levelTileSaveData;
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0]._saveKey, "T-0_0_CarriageStandard");
    // The record holds what is still owed, not the full price, so a reload continues from the one
    // remaining coin.
    EXPECT_EQ(saved[0]._resources, Price({{RT_::COIN, 1}}));
    EXPECT_TRUE(saved[1]._isUnlocked);
}

// --- queries -----------------------------------------------------------------------------------

TEST(TileQueries, NeighboursNearestAndRowColumn) {
    TileRig rig;
    EXPECT_TRUE(GameManager::GetTileNeighbours(nullptr).empty());
    // x -8, 0, 8 and z 0, -8: the front row is z 0.
    Tile* front = rig.Make("1", 0, 0, {});
    Tile* right = rig.Make("2", 8, 0, Price({{RT_::COIN, 1}}));
    Tile* left = rig.Make("0", -8, 0, {});
    Tile* back = rig.Make("3", 0, -8, Price({{RT_::COIN, 1}}));
    GameManager::OnCarriagesChanged();
    const std::vector<Tile*> n = GameManager::GetTileNeighbours(front);
    // The list has a fixed place per direction, with null where no tile stands: 0 is towards
    // greater z, 1 greater x, 2 lesser z and 3 lesser x.
    ASSERT_EQ(n.size(), 4u);
    EXPECT_EQ(n[0], nullptr);
    EXPECT_EQ(n[1], right);
    EXPECT_EQ(n[2], back);
    EXPECT_EQ(n[3], left);
    // Equal distance: the first in id order.
    EXPECT_EQ(GameManager::GetNearestUnlockedTile({-4, 0, 0}), left);
    // The point lies exactly on the right tile, but that one is locked, so the nearest unlocked
    // tile is the front one, 8 units away.
    EXPECT_EQ(GameManager::GetNearestUnlockedTile({8, 0, 0}), front);
    int row = -1, column = -1;
    // Rows count from the greatest z down and columns from the smallest x up. Left at x -8, z 0 is
    // row 0, column 0; back at x 0, z -8 is row 1, column 1.
    EXPECT_TRUE(GameManager::GetTileRowColumn(left, row, column));
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, 0);
    EXPECT_TRUE(GameManager::GetTileRowColumn(back, row, column));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 1);
    // Left and front, the two with an empty price.
    EXPECT_EQ(GameManager::NumTilesUnlocked(), 2);
    EXPECT_EQ(GameManager::GetTileById("3"), back);
    EXPECT_EQ(GameManager::GetTileById("9"), nullptr);
    // Left and right share a row and count as adjacent although the front tile stands between
    // them, 16 units from end to end. Left and back differ in both row and column and do not.
    EXPECT_TRUE(GameManager::IsAdjacentTile(left, right));
    EXPECT_FALSE(GameManager::IsAdjacentTile(left, back));
    Testing::LogCapture cap;
    EXPECT_FALSE(GameManager::IsAdjacentTile(left, nullptr));
    EXPECT_TRUE(cap.HasExact(Platform::LogLevel::Error,
                             "[GameManager]  IsAdjacentTile null fromTile:[Tile_0 (Tile)] toTile:[null]"));
}

TEST(TileQueries, DestroyingATileDropsOnlyTheEventThatDoesNotSurviveLevelLoads) {
    TileRig rig;
    Tile* t = rig.Make("a", 0, 0, Price({{RT_::COIN, 1}}));
    int any = 0, survives = 0;
    Tile::_OnAnyTileUnlocked() += [&](Tile*) { ++any; };
    Tile::_OnAnyTileUnlocked_SurvivesLevelLoad() += [&](Tile*, bool) { ++survives; };
    Tile* other = rig.Make("b", 8, 0, Price({{RT_::COIN, 1}}));
    // The handlers are static and belong to no tile, yet destroying this unrelated one empties the
    // first event. It has to happen before the unlock, which then reaches just the second handler.
    RT().Destroy(other->GetSceneObject(), true);
    t->Unlock(false);
    EXPECT_EQ(any, 0);
    EXPECT_EQ(survives, 1);
}

// --- pay-in --------------------------------------------------------------------------------------

struct PayIn : ::testing::Test {
    TileRig rig;
    Tile* tile = nullptr;
    // The size of each coin payment as a positive number, in the order taken.
    std::vector<int> coinChunks;
    Platform::Callback<void(int)> onCoins;

    void Build(Platform::Array<Req> price) {
        tile = rig.Make("a", 0, 0, std::move(price));
        // A free tile beside the priced one, so the priced tile has an unlocked neighbour once the
        // carriages are set up.
        rig.Make("b", 8, 0, {});
        GameManager::OnCarriagesChanged();
        onCoins = CurrencyManager::_OnCoinValueChanged.Add([this](int delta) {
            // Coins gained arrive as positive changes and are skipped, so GiveCoins leaves no
            // entry.
            if (delta < 0) coinChunks.push_back(-delta);
        });
    }
    // The event outlives the fixture while the handler holds its this pointer, so the handler must
    // be removed before the fixture is destroyed.
    void TearDown() override { CurrencyManager::_OnCoinValueChanged.Remove(onCoins); }
    int Owed(std::size_t i) const { return tile->_pRuntimeResourceRequirements()[i]._amount; }
};

TEST_F(PayIn, TheFirstTenthOfASecondNeverPaysThenEachLineGetsOneChunkPerPass) {
    Build(Price({{RT_::COIN, 3}, {RT_::WOOD, 2}}));
    GiveCoins(100);
    ResourceManager::AddResource(RT_::WOOD, 100, {}, false);
    // Each chunk taken, as (line, game time).
    std::vector<std::pair<char, float>> taken;
    // Added after the coins and wood were given, so those gains are not recorded as chunks.
    auto c = CurrencyManager::_OnCoinValueChanged.Add([&](int) { taken.emplace_back('c', Platform::Time::GameTime()); });
    auto w = ResourceManager::_OnResourceChanged.Add(
        [&](RT_, int) { taken.emplace_back('w', Platform::Time::GameTime()); });
    const float start = Platform::Time::GameTime();
    tile->Purchase();
    // 0.09 s, one frame short of the tenth of a second that must pass before the first payment.
    Frames(9);
    EXPECT_TRUE(taken.empty());
    Frames(300);
    // Both handlers write to a local vector, so they have to be gone before the test returns.
    CurrencyManager::_OnCoinValueChanged.Remove(c);
    ResourceManager::_OnResourceChanged.Remove(w);
    ASSERT_EQ(taken.size(), 5u);
    // Three coins and two wood paid one at a time: the first two passes take a coin and then a
    // wood, and the third finds only the last coin owed.
    const char order[] = {'c', 'w', 'c', 'w', 'c'};
    for (std::size_t i = 0; i < taken.size(); ++i) EXPECT_EQ(taken[i].first, order[i]) << i;
    // The small allowance absorbs float rounding in the summed game time.
    EXPECT_GE(taken[0].second - start, 0.1f - 1e-4f);
    EXPECT_GE(taken[1].second - taken[0].second, 0.05f - 1e-4f);              // the pause after a chunk
    EXPECT_GE(taken[2].second - taken[1].second, 0.05f + 0.1f - 1e-4f);       // pause, frame and the wait
    EXPECT_LT(taken[2].second - taken[1].second, 0.05f + 0.1f + 3 * kStep);
    EXPECT_TRUE(tile->_pIsUnlocked());
    EXPECT_EQ(CurrencyManager::_pCoins(), 97);
    EXPECT_EQ(*ResourceManager::_pResources().Find(RT_::WOOD), 98);
    EXPECT_EQ(coinChunks, (std::vector<int>{1, 1, 1}));
}

TEST_F(PayIn, ChunksGrowWithTheSpeedAndNeverTakeMoreThanOwed) {
    Build(Price({{RT_::COIN, 100}}));
    GiveCoins(1000);
    tile->Purchase();
    Frames(2000);
    ASSERT_GE(coinChunks.size(), 31u);
    // The size starts at 1 and steps up after 10, 6, 4, 3, 2, 2 and 2 chunks. These thirty add up
    // to 10 + 12 + 12 + 12 + 10 + 12 + 14 + 8 = 90.
    const std::vector<int> head{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 7, 8};
    EXPECT_EQ(std::vector<int>(coinChunks.begin(), coinChunks.begin() + 30), head);
    int paid = 0;
    for (std::size_t i = 0; i < 30; ++i) paid += coinChunks[i];
    EXPECT_EQ(paid, 90);
    // The 31st chunk is another 8, which leaves 2 of the 100 owed. By speed alone the next chunk
    // would be at least 8.
    EXPECT_EQ(paid + coinChunks[30], 98);
    // The last chunk takes only the rest, so the balance is exactly the start minus the price.
    EXPECT_EQ(coinChunks.back(), 2);
    EXPECT_EQ(CurrencyManager::_pCoins(), 900);
    EXPECT_TRUE(tile->_pIsUnlocked());
}

TEST_F(PayIn, AStopAndRestartWithinOnePassLeavesOneRunFromSpeedOne) {
    Build(Price({{RT_::COIN, 1000}}));
    GiveCoins(10000);
    tile->Purchase();
    Frames(200);  // the speed has grown past 1
    ASSERT_GT(coinChunks.back(), 1);
    // No frame runs between the stop and the new purchase, so the old run may still be waiting
    // when the new one begins. If both went on, their payments would mix.
    tile->StopPurchasing();
    tile->Purchase();
    coinChunks.clear();
    Frames(200);
    // At most the pass under way still pays at the old speed; then one run from 1 upward.
    std::size_t firstOne = 0;
    while (firstOne < coinChunks.size() && coinChunks[firstOne] != 1) ++firstOne;
    // At most one chunk at the old speed may come before the first 1.
    ASSERT_LT(firstOne, 2u);
    // A single run never shrinks its chunks here, as the price of 1000 is far from paid. A smaller
    // chunk after a larger one would point to a second run.
    for (std::size_t i = firstOne + 1; i < coinChunks.size(); ++i) EXPECT_GE(coinChunks[i], coinChunks[i - 1]);
}

TEST_F(PayIn, ManyVisitsWithoutBalanceNeverOverflowAndTheNextChunkIsBounded) {
    Build(Price({{RT_::COIN, 50}, {RT_::ROPE, 4}}));
    // Adds nothing, so the balance stays at 0 and each pass finds nothing to take.
    GiveCoins(0);
    tile->Purchase();
    // 4800 frames are 48 s, and 400 passes of 0.11 s need 44 s, so the speed has had over 400
    // chances to grow.
    Frames(400 * 12);  // more than 400 passes of 0.1 s and a frame
    EXPECT_TRUE(coinChunks.empty());
    GiveCoins(30);
    ResourceManager::AddResource(RT_::ROPE, 10, {}, false);
    Frames(20);
    ASSERT_EQ(coinChunks.size(), 1u);
    // By now the speed no longer limits the chunk. Of 50 owed and 30 held the smaller is taken,
    // leaving 20 owed and a balance of 0.
    EXPECT_EQ(coinChunks[0], 30);
    EXPECT_EQ(Owed(0), 20);
    EXPECT_EQ(Owed(1), 0);
    // The rope line is limited by what it owes: 4 of the 10 are taken.
    EXPECT_EQ(*ResourceManager::_pResources().Find(RT_::ROPE), 6);
}

// --- arrival and unlock gates --------------------------------------------------------------------

TEST(TileGates, EarlyArrivalsOnlyRefreshAndEarlyUnlocksPlayNoEffects) {
    TileRig rig;
    Tile* t = rig.Make("a", 0, 0, Price({{RT_::COIN, 2}}));
    rig.Make("b", 8, 0, {});
    GameManager::OnCarriagesChanged();
    Platform::Transform* tr = t->GetTransform();
    GiveCoins(10);
    t->Purchase();
    // 0.12 s is long enough for the first coin, due after 0.1 s, but not for the second.
    Frames(12);
    ASSERT_EQ(t->_pRuntimeResourceRequirements()[0]._amount, 1);
    EXPECT_FALSE(Platform::Tweens::Current().IsTweening(tr));  // no shake within 2 s
    EXPECT_EQ(t->_tileLocked->_elements[0]._panel->ActiveSelf(), true);
    // Another second pays the last coin and unlocks the tile, still well inside the first five
    // seconds.
    Frames(100);
    EXPECT_TRUE(t->_pIsUnlocked());
    EXPECT_FALSE(Platform::Tweens::Current().IsTweening(tr));  // no punch within 5 s
    // The time of the last unlock sound stays at 0 because none was played.
    EXPECT_EQ(Tile::_lastUnlockSfxTime, 0.0f);
}

TEST(TileGates, LateArrivalsShakeAndTheUnlockSoundPlaysAtMostOncePerSecond) {
    TileRig rig;
    Tile* a = rig.Make("a", 0, 0, Price({{RT_::COIN, 1}}));
    Tile* b = rig.Make("b", 16, 0, Price({{RT_::COIN, 1}}));
    Tile* m = rig.Make("c", 8, 0, {});
    // Still owes its own coin throughout, so it can open here only through its master b.
    Tile* follower = rig.Make("d", 24, 0, Price({{RT_::COIN, 1}}), b);
    GameManager::OnCarriagesChanged();
    Frames(600);  // past 5 s of level time
    GiveCoins(10);
    a->OnCoinArrived();  // landing while still owed: shake and refresh only
    EXPECT_TRUE(Platform::Tweens::Current().IsTweening(a->GetTransform()));
    EXPECT_FALSE(a->_pIsUnlocked());
    // Clears the debts by hand, so that the calls below unlock the tiles at a chosen moment
    // without waiting for a pay-in.
    a->_runtimeResourceRequirements[0]._amount = 0;
    b->_runtimeResourceRequirements[0]._amount = 0;
    Platform::Tweens::Current().KillAll();
    a->TryUnlockOrRefreshUI(true);
    const float first = Tile::_lastUnlockSfxTime;
    EXPECT_GT(first, 5.0f);
    // Half a second, inside the one second in which a further unlock sound is held back.
    Frames(50);
    b->TryUnlockOrRefreshUI(true);
    EXPECT_EQ(Tile::_lastUnlockSfxTime, first);  // within 1 s: no second sound
    EXPECT_TRUE(follower->_pIsUnlocked());       // the master's unlock carries it
    // With two more seconds gone, the one-second limit can no longer explain a missing sound.
    Frames(200);
    // Serves as a marker: any sound played by the next call would overwrite the 0 with the current
    // time.
    Tile::_lastUnlockSfxTime = 0;
    follower->Unlock(true);
    EXPECT_EQ(Tile::_lastUnlockSfxTime, 0.0f);  // a tile with a master never plays it
    (void)m;
}

// --- lock rule -----------------------------------------------------------------------------------

TEST(TileLockRule, PanelsShowNextToUnlockedTilesOnlyAndFadingOutStillCounts) {
    TileRig rig;
    Tile* open = rig.Make("a", 0, 0, {});
    Tile* next = rig.Make("b", 8, 0, Price({{RT_::COIN, 1}}));
    Tile* far = rig.Make("c", 24, 0, Price({{RT_::COIN, 1}}));
    Tile* farNeighbour = rig.Make("d", 32, 0, Price({{RT_::COIN, 1}}));
    // Stands right behind the open tile, yet its panel stays hidden, because it has a master that
    // is still locked.
    Tile* follower = rig.Make("e", 0, 8, Price({{RT_::COIN, 1}}), far);
    GameManager::OnCarriagesChanged();
    struct Row {
        Tile* tile;
        bool shown;
    };
    // Next borders the open tile at x 0. Far at 24 has no tile at 16, and its neighbour at 32
    // borders just the locked far tile, so neither panel shows.
    for (const Row& r : {Row{open, false}, Row{next, true}, Row{far, false}, Row{farNeighbour, false},
                         Row{follower, false}})
        EXPECT_EQ(PanelShown(r.tile), r.shown) << r.tile->_id;
    EXPECT_TRUE(next->GetLockedVisible());
    // A fade-out counts as visible until its alpha reaches 0.
    Frames(600);
    next->HideLockedVisual();
    // A tenth of a second in, the fade is still under way; after 60 more frames it has ended.
    Frames(10);
    const float alpha = next->_tileLocked->_canvasGroup->Alpha();
    EXPECT_GT(alpha, 0.0f);
    EXPECT_LT(alpha, 1.0f);
    EXPECT_TRUE(next->GetLockedVisible());
    Frames(60);
    EXPECT_FALSE(next->GetLockedVisible());
}

TEST(TileLockRule, PanelSetupListsOwedLinesAndLeavesSmallPanelsAlone) {
    TileRig rig;
    Tile* t = rig.Make("a", 0, 0, Price({{RT_::COIN, 4}, {RT_::WOOD, 0}}));
    // Gives a text to the first row alone. The second row stands for a line with nothing owed and
    // is hidden.
    t->_tileLocked->_elements[0]._amountText.Reset(
        Testing::Child(t->_tileLocked->GetSceneObject(), "Amount")->AddComponent<Platform::RichText>());
    t->Initialise(true, true);
    EXPECT_EQ(t->_tileLocked->_elements[0]._amountText->GetText(), "4");
    EXPECT_TRUE(t->_tileLocked->_elements[0]._panel->ActiveSelf());
    EXPECT_FALSE(t->_tileLocked->_elements[1]._panel->ActiveSelf());
    // Three lines for two rows. The panel is left as it was, so the text still reads "4" although
    // the first line now owes 1.
    t->_runtimeResourceRequirements = Price({{RT_::COIN, 1}, {RT_::COIN, 1}, {RT_::COIN, 1}});
    t->TryUnlockOrRefreshUI(false);
    EXPECT_EQ(t->_tileLocked->_elements[0]._amountText->GetText(), "4");
}

// --- dormant blueprint pieces -------------------------------------------------------------------

TEST(TileBlueprints, SnapSpawnAndPurchaseCostForms) {
    struct Snap {
        float x, z, wantX, wantZ;
    };
    TileRig rig;
    Tile* t = rig.Make("a", 0, 0, {});
    // The grid step is 8 and halves go to the even multiple: 4 is 0.5 steps and gives 0, 12 is 1.5
    // and gives 16, 20 is 2.5 and also gives 16. The height of 3 is set to 0.
    for (const Snap& s : {Snap{4, 12, 0, 16}, Snap{-4, 20, 0, 16}, Snap{13, -3, 16, 0}}) {
        t->GetTransform()->SetPosition({s.x, 3, s.z});
        t->SnapTileToGridAndSetColliderSize();
        EXPECT_EQ(t->GetTransform()->Position(), Platform::Vector3(s.wantX, 0, s.wantZ));
    }
    ASSERT_NE(t->GetComponent<Platform::BoxCollider>(), nullptr);
    // A side of 7.6 on a grid of 8 leaves a gap of 0.4 between neighbouring tiles, so their boxes
    // do not touch.
    EXPECT_EQ(t->GetComponent<Platform::BoxCollider>()->Size(), Platform::Vector3(7.6f, 3, 7.6f));
    EXPECT_TRUE(t->GetComponent<Platform::BoxCollider>()->IsTrigger());

    // Spawning with nothing to spawn logs and keeps the tile.
    auto* spawner = t->GetSceneObject()->AddComponent<TileSpawner>();
    Testing::LogCapture cap;
    spawner->SpawnTile(TileSpawner::SpawnType::Movement, TileSpawner::TileType::Wheel, t, false);
    // Runs a frame so that a destruction put off to the end of the frame would have taken effect
    // before the tile is checked.
    RT().StepFrames(1, kStep);
    EXPECT_TRUE(cap.HasExact(Platform::LogLevel::Info,
                             "[TileSpawner]  SpawnTile, tileSpawned == NULL, Check Gamemanger blueprint lists."));
    EXPECT_TRUE(Platform::IsAlive(t));
    EXPECT_FALSE(TileSpawner::IsBluePrintAllowed("Magnet"));
    EXPECT_TRUE(TileSpawner::IsBluePrintAllowed("Wheel"));
    // A tile with a spawner is never bought.
    t->_isUnlocked = false;
    t->_tileSpawner.Reset(spawner);
    t->Purchase();
    EXPECT_FALSE(t->_isPurchasing);

    using VeltoEngine::PurchaseCost;
    PurchaseCost cost;
    EXPECT_EQ(cost.ToString(), "NULL");
    cost._pType(PurchaseCost::EType::SOFT_CURRENCY);
    cost._pHardSoftCurrencyAmount(25);
    EXPECT_EQ(cost.ToString(), "SOFT:25");
    // Changing the type keeps the amount: the 25 set for SOFT is printed for HARD as well.
    cost._pType(PurchaseCost::EType::HARD_CURRENCY);
    EXPECT_EQ(cost.ToString(), "HARD:25");
    cost._pType(PurchaseCost::EType::REAL_CURRENCY);
    cost._pRealCurrencyPurchaseId("pack1");
    EXPECT_EQ(cost.ToString(), "REAL:pack1");
    cost._pType(PurchaseCost::EType::REWARD_VIDEO_AD);
    cost._pRewardAdPlacementId("rv");
    EXPECT_EQ(cost.ToString(), "RVAD:rv");
    // 9 matches none of the types, so ToString must throw and name the number instead of returning
    // some text.
    cost._pType(static_cast<PurchaseCost::EType>(9));
    try {
        (void)cost.ToString();
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), "Unhandled type: 9");
    }
    // The shared NULL_ value prints the same as a cost built with the default constructor.
    EXPECT_EQ(PurchaseCost::NULL_.ToString(), "NULL");
}

}  // namespace
