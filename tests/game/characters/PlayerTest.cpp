// The player: purchase detection, carriage jumps, the tile underfoot, carrying and resets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/GameWorld.h"
#include "game/characters/Player.h"
#include "game/characters/ServiceArea.h"
#include "game/ftue/FtueController.h"
#include "game/world/Tile.h"
#include "game/world/TileLocked.h"
#include "game/world/WorldManager.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/cameras/CameraBrain.h"
#include "platform/cameras/VirtualCamera.h"
#include "platform/graphics/Camera.h"
#include "platform/input/Joystick.h"
#include "platform/math/Quaternion.h"
#include "platform/navigation/NavigationAgent.h"
#include "platform/navigation/NavigationSurface.h"
#include "platform/physics/Collider.h"
#include "platform/ui/CanvasGroup.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using Platform::SceneObject;
using Platform::Vector3;
using Testing::RT;
using B = BehaviourBase::EBehaviour;

namespace {

void Frame() { RT().Step(1.0 / 60.0); }

// Each case of a table in a runtime of its own.
void Fresh() {
    // The old runtime goes first, so raw scene pointers taken before this call must not be used
    // after it. The tests that call it build their world in an inner block for that reason.
    Testing::StopTestRuntime();
    Testing::StartTestRuntime();
}

// A box trigger on a layer, standing where the rays of the player look.
Platform::BoxCollider* Box(SceneObject* o, const Vector3& size, int layer) {
    o->SetLayer(layer);
    auto* box = o->AddComponent<Platform::BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(true);
    return box;
}

// The collider is centred on `at` and is 8 by 1 by 8, so tiles placed 8 apart meet edge to edge:
// one at z 0 covers -4 to 4 and its neighbour at z 8 covers 4 to 12.
Tile* MakeTile(const std::string& id, const Vector3& at, bool unlocked) {
    auto* o = SceneObject::Create("Tile_" + id);
    o->GetTransform()->SetPosition(at);
    Box(o, {8, 1, 8}, 6);
    Tile* t = o->AddComponent<Tile>();
    t->_id = id;
    t->_isUnlocked = unlocked;
    // The lock panel, shown: the player buys only what shows its panel.
    auto* panelObj = SceneObject::Create("Locked");
    panelObj->GetTransform()->SetParent(o->GetTransform(), false);
    auto* panel = panelObj->AddComponent<TileLocked>();
    panel->_canvasGroup.Reset(panelObj->AddComponent<Platform::CanvasGroup>());
    // Alpha is what the hidden-panel test lowers to 0 to make the same tile impossible to buy.
    panel->_canvasGroup->SetAlpha(1);
    t->_tileLocked.Reset(panel);
    return t;
}

// The priority decides which camera is live. The follow camera starts at 1 and the front camera at
// 0, so raising the front one to 5 is enough to take over.
Platform::VirtualCamera* MakeVirtualCamera(const std::string& name, int priority) {
    auto* cam = SceneObject::Create(name)->AddComponent<Platform::VirtualCamera>();
    cam->SetPriority(priority);
    return cam;
}

// Two tiles a step apart, the player on the unlocked one near the locked one; a follow camera
// live and a front camera below it.
struct PurchaseWorld {
    // Member initialisers run in the order declared and before the constructor body, so the tiles
    // and both cameras are already in the scene when the player is created.
    Tile* standing = MakeTile("A", {0, 0, 0}, true);
    Tile* locked = MakeTile("B", {0, 0, 8}, false);
    Tile* beside = MakeTile("C", {8, 0, 0}, true);
    Platform::VirtualCamera* follow = MakeVirtualCamera(GlobalDefines::CAMERA_NAME_FOLLOW, 1);
    Platform::VirtualCamera* front = MakeVirtualCamera("FrontCamera", 0);
    Player* player = nullptr;

    PurchaseWorld() {
        auto* main = SceneObject::Create("Main Camera");
        main->SetTag("MainCamera");
        main->AddComponent<Platform::Camera>();
        GameManager::_brain.Reset(main->AddComponent<Platform::CameraBrain>());  // as the start-up chain keeps it
        auto* p = SceneObject::Create("Player");
        // Half a unit short of the edge at z 4 where the locked tile begins. The player is left
        // unturned and so looks along +z, straight at it.
        p->GetTransform()->SetPosition({0, 0, 3.5f});
        player = p->AddComponent<Player>();
        // This frame has already run when a case's `before` hook is called. The hook acts ahead of
        // the next frame, the one the test itself steps.
        Frame();
    }

    // Yaw 0 looks along +z towards tile B and yaw 90 along +x towards tile C. The pose is written
    // directly, so no walking code takes part.
    void Face(float yaw, const Vector3& at) {
        player->GetTransform()->SetPosition(at);
        player->GetTransform()->SetRotation(Platform::Quaternion::Euler(0, yaw, 0));
    }
    // Detection is driven by hand, and the expectations count these calls: the first arms, the
    // second starts the purchase.
    void Update() { player->UpdateTilePurchasing(); }
    // Both sides of the link must agree, the tile's flag and the player's pointer. A false result
    // can mean that just one of them was cleared, so the tests for stopping also check the two
    // separately.
    bool Buying() const { return locked->_isPurchasing && player->_pPurchasingTile() == locked; }
};

// An empty hook is skipped. Without an `after` hook the end state is simply the one reached by the
// second update.
struct PurchaseCase {
    const char* name;
    std::function<void(PurchaseWorld&)> before;  // before the first frame
    std::function<void(PurchaseWorld&)> after;   // after the purchase has started
    bool buyingAtEnd;
};

TEST(PlayerPurchase, DetectionArmsBuysAndStops) {
    // The same spot where PurchaseWorld puts the player, so the 44 and 46 degree cases change the
    // heading alone and bracket the angle at which buying stops.
    const Vector3 near{0, 0, 3.5f};
    // In the case that turns to an unlocked tile, the player stands at (3.5, 3.5) near the corner
    // of tile A, first facing B across z 4 and then C across x 4. The purchase of B is expected to
    // go on, so looking at an unlocked tile is not a reason to stop.
    const PurchaseCase cases[] = {
        {"facing the locked tile", nullptr, nullptr, true},
        {"turned 46 degrees away", nullptr, [&](PurchaseWorld& w) { w.Face(46, near); }, false},
        {"turned 44 degrees away", nullptr, [&](PurchaseWorld& w) { w.Face(44, near); }, true},
        {"front camera active", nullptr, [](PurchaseWorld& w) { w.front->SetPriority(5); }, false},
        {"ray meets nothing", nullptr, [](PurchaseWorld& w) { w.Face(0, {0, 0, 0}); }, false},
        {"turned to an unlocked tile", [](PurchaseWorld& w) { w.Face(0, {3.5f, 0, 3.5f}); },
         [](PurchaseWorld& w) { w.Face(90, {3.5f, 0, 3.5f}); }, true},
        {"tile unlocked meanwhile", nullptr, [](PurchaseWorld& w) { w.locked->_isUnlocked = true; }, false},
    };
    for (const PurchaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        {
            PurchaseWorld w;
            if (c.before) c.before(w);
            Frame();
            w.Update();
            EXPECT_TRUE(w.player->_hasStartedPurchasing);
            EXPECT_FALSE(w.locked->_isPurchasing) << "the first frame only arms";
            // The second call finds the player armed and starts the purchase, which sets the
            // tile's flag and the player's pointer together.
            w.Update();
            EXPECT_TRUE(w.Buying());
            if (c.after) {
                c.after(w);
                // A frame passes between the change and the next detection, so the runtime has
                // processed the new camera priority or pose before the player looks again.
                Frame();
                w.Update();
            }
            EXPECT_EQ(w.Buying(), c.buyingAtEnd);
            // Stopping must undo all three pieces of state. If the armed flag stayed set, the next
            // detection could buy at once without its arming step.
            if (!c.buyingAtEnd) {
                EXPECT_FALSE(w.locked->_isPurchasing);
                EXPECT_EQ(w.player->_pPurchasingTile(), nullptr);
                EXPECT_FALSE(w.player->_hasStartedPurchasing);
            }
        }
    }
}

TEST(PlayerPurchase, AHiddenPanelIsNeverBought) {
    PurchaseWorld w;
    w.locked->_tileLocked->_canvasGroup->SetAlpha(0);
    // Five calls are well past the two that a visible panel needs, so a purchase that was merely
    // late would show up here.
    for (int i = 0; i < 5; ++i) w.Update();
    EXPECT_FALSE(w.locked->_isPurchasing);
    EXPECT_EQ(w.player->_pPurchasingTile(), nullptr);
}

TEST(PlayerPurchase, AnythingOnTheBlockingLayerWithin17UnitsAheadBlocks) {
    for (const float ahead : {10.0f, 20.0f}) {
        SCOPED_TRACE(ahead);
        Fresh();
        {
            PurchaseWorld w;
            auto* block = SceneObject::Create("Block");
            // The block is 1 deep, so its near face is half a unit closer than `ahead`: 9.5 units
            // from the player for 10, inside the reach of 17, and 19.5 for 20, beyond it.
            block->GetTransform()->SetPosition({0, 0.25f, 3.5f + ahead});
            Box(block, {4, 2, 1}, 11);
            Frame();
            w.Update();
            w.Update();
            EXPECT_EQ(w.Buying(), ahead > 17.0f);
            // A block in reach prevents even the arming, so the flag is compared as well as the
            // purchase.
            EXPECT_EQ(w.player->_hasStartedPurchasing, ahead > 17.0f);
        }
    }
}

TEST(PlayerPurchase, NoVirtualCameraStops) {
    PurchaseWorld w;
    w.Update();
    w.Update();
    ASSERT_TRUE(w.Buying());
    // With `true` the object is gone at once. No frame is stepped before the next update, so the
    // player meets a scene without virtual cameras in the middle of a purchase.
    RT().Destroy(w.follow->GetSceneObject(), true);
    RT().Destroy(w.front->GetSceneObject(), true);
    w.Update();
    EXPECT_FALSE(w.locked->_isPurchasing);
}

// --- carrying, creation and resets ---------------------------------------------------------

TEST(PlayerCarry, StackLogsDropsDestroyedEntriesAndEmptiesToNone) {
    Testing::LogCapture cap;
    auto* player = SceneObject::Create("Player")->AddComponent<Player>();
    auto* a = SceneObject::Create("Drink1");
    auto* b = SceneObject::Create("Drink2");
    auto* c = SceneObject::Create("Drink3");
    // The kind is set by hand here, as these bare objects stand in for drinks. It has to outlast
    // each removal that still leaves something on the stack.
    player->SetStackServiceType(Passenger::EServiceState::DRINK);
    player->AddCarryItem(a);
    player->AddCarryItem(b);
    player->AddCarryItem(c);
    // The count is logged after the item has been added, so the third call reports 3. The spelling
    // in the text is part of the match.
    EXPECT_TRUE(cap.HasExact(Platform::LogLevel::Info, "AddCarryItem CaryItem:3"));
    EXPECT_EQ(player->_pLastCarryItem(), c);
    EXPECT_EQ(player->_pItemsCarried(), 3);

    // The item is destroyed behind the player's back, without RemoveCarryItem. Its dead entry is
    // dropped by the next removal before counting, so removing c logs 2 before (a and c) and 1
    // after (a).
    RT().Destroy(b, true);
    player->RemoveCarryItem(c);
    EXPECT_TRUE(cap.HasExact(Platform::LogLevel::Info, "RemoveCarryItem CaryItemPre:2"));
    EXPECT_TRUE(cap.HasExact(Platform::LogLevel::Info, "CaryItemPost:1"));
    EXPECT_EQ(player->_pStackServiceType(), Passenger::EServiceState::DRINK);

    // Taking the last item off resets the kind to NONE, which leaves empty hands free to take on
    // another kind.
    player->RemoveCarryItem(a);
    EXPECT_EQ(player->_pItemsCarried(), 0);
    EXPECT_EQ(player->_pLastCarryItem(), nullptr);
    EXPECT_EQ(player->_pStackServiceType(), Passenger::EServiceState::NONE);
}

TEST(PlayerCreation, AStoredCarryLimitOf0Becomes2AndTheOverrideWins) {
    Testing::GameWorld world;
    // The 0 must be stored before the player exists, because creating the player is what replaces
    // it with 2.
    GameManager::_pSaveData()->_data->_playerCarryLimit = 0;
    SceneObject::Create("Player")->AddComponent<Player>();
    EXPECT_EQ(GameManager::_pSaveData()->_data->_playerCarryLimit, 2);
    EXPECT_EQ(Player::CarryLimit(), 2);
    // CarryLimit looks at the override on each call, so 5 takes effect at once and the stored 2 is
    // left alone.
    world.gm->_playerCarryLimitOverride = 5;
    EXPECT_EQ(Player::CarryLimit(), 5);
    // A second player is needed to run the creation step again. A stored 7 is not 0 and must
    // survive it, even with the override of 5 still in force.
    GameManager::_pSaveData()->_data->_playerCarryLimit = 7;
    SceneObject::Create("Player2")->AddComponent<Player>();
    EXPECT_EQ(GameManager::_pSaveData()->_data->_playerCarryLimit, 7);
}

// A walkable floor under the player, so its agent can be placed.
void Floor() {
    auto* surface = SceneObject::Create("Floor")->AddComponent<Platform::NavigationSurface>();
    auto* box = SceneObject::Create("Box");
    box->GetTransform()->SetParent(surface->GetTransform(), false);
    // Half the box's height of 1 below the origin, which brings its top face to y 0 where the
    // player stands. The floor then reaches 20 units to each side in x and 40 in z.
    box->GetTransform()->SetLocalPosition({0, -0.5f, 0});
    box->AddComponent<Platform::BoxCollider>()->SetSize({40, 1, 80});
}

// The agent is added before the Player, so it is already on the object when the Player is created.
Player* PlayerWithAgent(const Vector3& at = {0, 0, 0}) {
    auto* o = SceneObject::Create("Player");
    o->GetTransform()->SetPosition(at);
    o->AddComponent<Platform::NavigationAgent>();
    return o->AddComponent<Player>();
}

TEST(PlayerReset, TwoResetsTheSecondBegunDuringAStopLeaveTheAgentOff) {
    Floor();
    Player* player = PlayerWithAgent();
    Frame();
    player->ToggleNavAgent(true);
    ASSERT_TRUE(player->_pNavMeshAgent()->Enabled());
    // Events reach their subscribers within Raise, so each check follows without a frame. The
    // first pair shows the plain case: begin switches the agent off and end switches it back on.
    WorldManager::_OnWorldResetBegin().Raise();
    EXPECT_FALSE(player->_pNavMeshAgent()->Enabled());
    WorldManager::_OnWorldResetEnd().Raise();
    EXPECT_TRUE(player->_pNavMeshAgent()->Enabled());

    // Entering the station switches the agent off for a reason of its own. The reset that follows
    // must bring back the state it found, off, and not simply switch the agent on at its end.
    GameManager::_OnGameStateChanged().Raise(GameManager::EGameState::STATION);
    EXPECT_FALSE(player->_pNavMeshAgent()->Enabled());
    WorldManager::_OnWorldResetBegin().Raise();
    WorldManager::_OnWorldResetEnd().Raise();
    EXPECT_FALSE(player->_pNavMeshAgent()->Enabled());
    // Leaving the station is what ends the stop, and with it the agent returns.
    GameManager::_OnGameStateChanged().Raise(GameManager::EGameState::MOVE_TRAIN);
    EXPECT_TRUE(player->_pNavMeshAgent()->Enabled());
}

TEST(PlayerReset, DestructionDropsTheSubscriptions) {
    Player* player = PlayerWithAgent();
    // The count is compared with its own earlier value, as the player need not be the one
    // subscriber.
    const auto before = GameManager::_OnGameStateChanged().Count();
    RT().Destroy(player->GetSceneObject(), true);
    EXPECT_EQ(GameManager::_OnGameStateChanged().Count(), before - 1);
}

// --- walking, tiles and jumps --------------------------------------------------------------

TEST(PlayerWalk, ATileWithAnotherIdRaisesTheChangeButNotTheSosRaft) {
    MakeTile("A", {0, 0, 0}, true);
    MakeTile("B", {0, 0, 8}, true);
    MakeTile("RAFT_SOS", {0, 0, 16}, true);
    MakeTile("B", {0, 0, 24}, true);
    auto* player = SceneObject::Create("Player")->AddComponent<Player>();
    int changes = 0;
    // The same callback object is needed twice, to subscribe and to unsubscribe at the end. The
    // event is static while `changes` is local, so a subscription left behind would write to a
    // dead variable.
    Platform::Callback<void()> count([&] { ++changes; });
    Player::_OnTileChanged() += count;
    const float zs[] = {0, 0, 8, 16, 24};
    // Settling on tile A counts nothing, and B at z 8 gives the first change. The raft at z 16
    // raises none but still becomes the current tile: B at z 24 has the same id as the earlier B
    // and counts as a second change because the raft came between.
    const int expected[] = {0, 0, 1, 1, 2};
    for (int i = 0; i < 5; ++i) {
        player->GetTransform()->SetPosition({0, 0, zs[i]});
        Frame();
        player->UpdateTileUnderFoot();
        EXPECT_EQ(changes, expected[i]) << "at z " << zs[i];
    }
    EXPECT_EQ(player->_pTile()->GetSceneObject()->Name(), "Tile_B");
    Player::_OnTileChanged() -= count;
}

TEST(PlayerWalk, MovesWithoutTurningWhileAnItemIsHandedOver) {
    Floor();
    Player* player = PlayerWithAgent();
    // With the stick full over, 6 units a second for 0.5 s moves the player 3 units along x, well
    // within the floor's 20.
    player->_moveSpeed = 6;
    Frame();
    player->ToggleNavAgent(true);
    auto* stick = SceneObject::Create(GameManager::JOYSTICK_NAME)->AddComponent<Platform::Joystick>();
    stick->SetAxes(Platform::Vector2(1, 0));
    // A non-zero count stands for an item in flight. It holds back the turning but not the
    // movement, so x advances while the forward vector stays on +z.
    ServiceArea::ITEMS_BEING_GIVEN_COUNT = 1;
    player->UpdateLocomotion(0.5f);
    EXPECT_NEAR(player->_pPosition().x, 3.0f, 1e-3f);
    EXPECT_NEAR(player->GetTransform()->Forward().z, 1.0f, 1e-4f) << "no turn while an item is handed over";
    // With the count back at 0, the same stick and the same half second turn the player fully from
    // +z to +x.
    ServiceArea::ITEMS_BEING_GIVEN_COUNT = 0;
    player->UpdateLocomotion(0.5f);
    EXPECT_NEAR(player->GetTransform()->Forward().x, 1.0f, 1e-4f);
}

}  // namespace

namespace {

// HasExact tells that a line was logged but not how often, and the jump test must tell one jump
// from two. The whole text has to match; the level is ignored.
std::size_t CountExact(const Testing::LogCapture& cap, const std::string& text) {
    return static_cast<std::size_t>(std::count_if(cap.entries.begin(), cap.entries.end(),
                                                  [&](const auto& e) { return e.text == text; }));
}

TEST(PlayerJump, NoLandingPointWalksAgainAtOnceAndNoSecondJumpWithinHalfASecond) {
    Testing::GameWorld world;
    world.BuildTrain();
    auto* marker = SceneObject::Create("CarriageEnd");
    marker->GetTransform()->SetPosition({0, 0.25f, 1});
    Box(marker, {4, 2, 0.2f}, 13);
    auto* o = SceneObject::Create("Player");
    // The player spends its first frame far from the marker and is moved to it afterwards, so the
    // jump can come from nothing but the behaviour started below.
    o->GetTransform()->SetPosition({0, 0, 200});
    Player* player = o->AddComponent<Player>();
    Frame();
    o->GetTransform()->SetPosition({0, 0, 0});
    Testing::LogCapture cap;
    ASSERT_TRUE(player->TryStartBehaviour(B::PLAYER_MOVE_ON_TRAIN));
    Frame();
    const std::string jumpStart = "[Player]  OnBehaviourStart :: JUMP_TO_TRAIN";
    EXPECT_EQ(CountExact(cap, jumpStart), 1u);
    EXPECT_TRUE(cap.HasExact(Platform::LogLevel::Info, "UpdateCheckForTrain:CarriageEnd"));
    EXPECT_TRUE(cap.HasExact(Platform::LogLevel::Warning,
                             "[GameManager]  GetValidPositionOnNavMesh - Unable to find a valid position on NavMesh"));
    // The marker 1 unit ahead starts the jump, the search for a landing point fails with the
    // warning, and walking resumes, all within one frame. The cooldown set by the failed jump
    // keeps the marker from starting another on the next frame.
    EXPECT_EQ(player->GetBehaviour(), B::PLAYER_MOVE_ON_TRAIN) << "walking again that frame";
    EXPECT_FLOAT_EQ(player->_jumpCooldown, 0.5f);
    // The cooldown is 0.5 s. After 27 frames 0.45 s have passed and the count is still 1; the 6
    // frames below bring it to 0.55 s and allow the second jump.
    RT().StepFrames(27, 1.0 / 60.0);  // 0.45 s
    EXPECT_EQ(CountExact(cap, jumpStart), 1u);
    RT().StepFrames(6, 1.0 / 60.0);
    EXPECT_EQ(CountExact(cap, jumpStart), 2u);
}

TEST(PlayerJump, ALandingPointHopsTheGapAndWalksOn) {
    Testing::GameWorld world;
    world.BuildTrain();
    // The next carriage's floor: 8 ahead, on the train's area.
    auto* surface = SceneObject::Create("NextFloor")->AddComponent<Platform::NavigationSurface>();
    surface->SetDefaultArea(3);
    auto* box = SceneObject::Create("Box");
    box->GetTransform()->SetParent(surface->GetTransform(), false);
    // Centred at z 10 and 6 deep, the floor runs from z 7 to 13 with its top at y 0. A landing 8
    // ahead of the origin therefore falls 1 unit inside its near edge.
    box->GetTransform()->SetLocalPosition({0, -0.5f, 10});
    box->AddComponent<Platform::BoxCollider>()->SetSize({8, 1, 6});
    auto* marker = SceneObject::Create("CarriageEnd");
    marker->GetTransform()->SetPosition({0, 0.25f, 1});
    Box(marker, {4, 2, 0.2f}, 13);
    auto* o = SceneObject::Create("Player");
    Player* player = o->AddComponent<Player>();
    Frame();
    Testing::LogCapture cap;
    player->TryStartBehaviour(B::PLAYER_MOVE_ON_TRAIN);
    Frame();
    // This time a landing point exists, so the jump is still under way after the frame in which it
    // began, unlike in the test above.
    EXPECT_EQ(player->GetBehaviour(), B::JUMP_TO_TRAIN);
    // Half a second is enough for the hop to finish and hand back to walking.
    RT().StepFrames(30, 1.0 / 60.0);
    EXPECT_EQ(player->GetBehaviour(), B::PLAYER_MOVE_ON_TRAIN);
    // Passes from 7.4 to 8.6, all of it on the new floor, which begins at 7. A player left on the
    // near side of the gap would fail.
    EXPECT_NEAR(player->_pPosition().z, 8.0f, 0.6f);
    EXPECT_TRUE(FtueController::_hideJumpIcon);
}

}  // namespace
