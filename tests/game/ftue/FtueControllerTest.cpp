// The first-time-user experience: the level lesson, its requests, the home lesson, the guidance
// loop and the direction arrow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameWorld.h"
#include "game/characters/BehaviourBase.h"
#include "game/characters/CharacterBase.h"
#include "game/ftue/DirectionArrow.h"
#include "game/ftue/FtueController.h"
#include "game/train/Station.h"
#include "game/world/ResourceManager.h"
#include "game/world/Tile.h"
#include "game/world/TileLocked.h"
#include "persistence/SaveDataFacade.h"
#include "platform/SceneObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/CanvasGroup.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using Platform::SceneObject;
using Platform::Vector3;
using Testing::RT;
using VeltoEngine::SaveData::SaveDataFacade;
using EStage = FtueStageModifier::EFtueStageType;
using B = BehaviourBase::EBehaviour;
using WOOD = std::integral_constant<GlobalDefines::EResourceType, GlobalDefines::EResourceType::WOOD>;

namespace {

// The tests build a small world by hand, start an FtueController in it and step the runtime frame
// by frame, so a check can say in which frame an effect must appear. Lesson supplies the world,
// and its Create must come after a test has set the stored stages and GameManager statics that the
// controller is to start from. From there the tests feed it wood, unlocks, positions or static
// requests. Results are read back from the tiles' sale state, the saved values, the log and the
// arrow and marker objects, since controller and tests share their state through statics.
void Frame() { RT().Step(1.0 / 60.0); }
void Frames(int n) { RT().StepFrames(n, 1.0 / 60.0); }

// A behaviour under the id the lessons watch for.
template <B Id>
class Marker : public BehaviourBase {
public:
    EBehaviour _pBehaviour() const override { return Id; }
};

// The train, a player standing on it and three tiles: the lesson's locked start tile, an open
// one and a locked one; the lesson's controller with its markers and an (empty) pickup group.
struct Lesson {
    Testing::GameWorld world;
    Train* train = nullptr;
    CharacterBase* player = nullptr;
    Tile* start = nullptr;
    Tile* open = nullptr;
    Tile* locked = nullptr;
    SceneObject* pickups = nullptr;
    FtueController* ftue = nullptr;
    // As a member it is constructed before the constructor body runs, so it already listens when
    // the controller is created and messages from the first frames can be checked afterwards.
    Testing::LogCapture cap;

    // Biome 1 leads to the level lesson and 0 to the home lesson. Without the start tile a tile
    // with another id takes its place, so the count stays at three and the id lookup is the thing
    // that fails.
    explicit Lesson(int biome = 1, bool withStartTile = true) {
        GameManager::_currentBiomeIndex = biome;
        train = world.BuildTrain();
        auto* p = SceneObject::Create("Player");
        player = p->AddComponent<CharacterBase>();
        // The markers carry an id and no movement code. Tests can therefore start a behaviour by
        // id and place the player by hand, without anything of the marker's own moving it.
        player->InitialiseAndAddBehaviour<Marker<B::PLAYER_MOVE_ON_TRAIN>>(false);
        player->InitialiseAndAddBehaviour<Marker<B::JUMP_TO_STATION>>(false);
        GameManager::_player.Reset(player);
        // Both names refer to one arrow, so a target that the controller sets through the manager
        // can be read back from world.gm->_ftueArrow.
        GameManager::_directionArrow = world.gm->_ftueArrow;
        start = MakeTile(withStartTile ? "0_STARTWHEEL" : "0_OTHER", {0, 0, 8}, false);
        open = MakeTile("0_AISLE", {0, 0, 0}, true);
        locked = MakeTile("1_SIDE", {8, 0, 0}, false);
        pickups = Testing::Child(world.holder, "FtueWoodPickups");
        world.gm->_stationssFtue.emplace_back(StationTemplate());
        // With the flag already set, the controller starts its lesson without waiting for the
        // manager's event. A test of the event has to set it back to false before calling Create.
        GameManager::_isInitialised = true;
    }

    // The price of 7 METAL differs from the lesson's 4 WOOD in both type and amount, so a replaced
    // price cannot be mistaken for the authored one. The runtime list is filled here as well,
    // because the lesson changes that list and leaves the authored list alone.
    Tile* MakeTile(const std::string& id, const Vector3& at, bool unlocked) {
        auto* o = SceneObject::Create("Tile_" + id);
        o->GetTransform()->SetPosition(at);
        Tile* t = o->AddComponent<Tile>();
        t->_id = id;
        t->_isUnlocked = unlocked;
        Tile::ResourceRequirement coins;
        coins._resourceType = GlobalDefines::EResourceType::METAL;
        coins._amount = 7;
        t->_resourceRequirements.push_back(coins);
        t->_runtimeResourceRequirements = t->_resourceRequirements;
        auto* panelObj = Testing::Child(o, "Locked");
        auto* panel = panelObj->AddComponent<TileLocked>();
        panel->_canvasGroup.Reset(panelObj->AddComponent<Platform::CanvasGroup>());
        t->_tileLocked.Reset(panel);
        t->_lockedCanvas.Reset(Testing::Child(o, "Canvas"));
        GameManager::_tiles.emplace_back(t);
        return t;
    }

    SceneObject* StationTemplate() {
        auto* o = Testing::Child(world.holder, "FtueStation");
        o->AddComponent<Station>();
        return o;
    }

    // The object is inactive while the component is added and its references are filled, and is
    // activated last. Activation already runs controller code: the arrow and the jump icon are
    // created active, yet are hidden by the time this returns, before a frame is stepped.
    // Activating earlier would run that code with the references unset.
    FtueController* Create() {
        auto* o = SceneObject::Create("FtueController");
        o->SetActive(false);
        ftue = o->AddComponent<FtueController>();
        ftue->_arrow.Reset(SceneObject::Create("Arrow"));
        ftue->_jumpIcon.Reset(SceneObject::Create("JumpIcon"));
        ftue->_woodPickupsPrefab.Reset(pickups);
        o->SetActive(true);
        return ftue;
    }

    // Looks at the train's direct children, as the lesson attaches its own instance there while
    // the template stays under the holder. Matching by prefix allows for an instance name with
    // something added at the end.
    bool PickupsPlaced() const {
        for (Platform::Transform* child : train->GetTransform()->Children())
            if (child->GetSceneObject()->Name().starts_with("FtueWoodPickups")) return true;
        return false;
    }
    // Says nothing about the lock: an open tile also counts as for sale once its purchasing is
    // enabled.
    static bool ForSale(const Tile* t) { return !t->_pIsPurchasingDisabled(); }
};

void GiveWood(int amount) { ResourceManager::AddResource(WOOD::value, amount, Vector3(), false); }
int Wood() {
    // A resource without an entry yields a null pointer, which counts as zero wood.
    const int* n = ResourceManager::_pResources().Find(WOOD::value);
    return n ? *n : 0;
}

TEST(FtueLevelLesson, AFirstRunSellsOnlyTheStartTileForFourWoodAndThenOpensEveryTile) {
    Lesson l;
    l.Create();
    EXPECT_FALSE(l.ftue->_arrow->ActiveSelf());
    EXPECT_FALSE(l.ftue->_jumpIcon->ActiveSelf());
    Frames(3);
    EXPECT_TRUE(l.cap.HasExact(Platform::LogLevel::Info, "[FtueController] _tiles: 3 stage:1"));
    EXPECT_TRUE(FtueController::_pIsFtueActive());
    // Boarding is blocked for as long as the lesson runs; the end of the test checks that
    // completing it lifts the block again.
    EXPECT_TRUE(Train::_pIsZombieBoardingBlocked);
    // Nothing is for sale, the start tile owes exactly four wood and shows its lock.
    for (Tile* t : {l.start, l.open, l.locked}) EXPECT_FALSE(Lesson::ForSale(t)) << t->_pId();
    const auto& owed = l.start->_pRuntimeResourceRequirements();
    ASSERT_EQ(owed.size(), 1u);
    EXPECT_EQ(owed[0]._resourceType, WOOD::value);
    EXPECT_EQ(owed[0]._amount, 4);
    EXPECT_EQ(l.start->_resourceRequirements[0]._amount, 7);  // the authored price is kept
    EXPECT_FALSE(l.start->_pIsUnlocked());
    EXPECT_TRUE(l.PickupsPlaced());
    ASSERT_NE(GameManager::_pCurrentStation(), nullptr);  // the lesson's station

    // Three wood is one short, and waiting five frames changes nothing. The fourth makes the sum
    // 4, and the start tile goes on sale in the next frame while the other locked tile stays
    // closed.
    GiveWood(3);
    Frames(5);
    EXPECT_FALSE(Lesson::ForSale(l.start));
    GiveWood(1);
    Frame();
    EXPECT_TRUE(Lesson::ForSale(l.start));
    EXPECT_FALSE(Lesson::ForSale(l.locked));
    EXPECT_TRUE(l.ftue->_arrow->ActiveSelf());
    // The start tile stands at (0, 0, 8), so the arrow's offset from it is (2, 4, 0).
    EXPECT_EQ(l.ftue->_arrow->GetTransform()->Position(), Vector3(2, 4, 8));
    EXPECT_EQ(l.world.gm->_ftueArrow->target.Get(), l.ftue->_arrow->GetTransform());
    // Since no stage is stored before the purchase, a run broken off here would begin again at
    // stage 1.
    EXPECT_FALSE(Platform::PlayerPrefs::HasKey("fc_stage"));  // nothing stored before the purchase
    EXPECT_FALSE(SaveDataFacade::HasKey("fc_stage"));

    // Unlocks the tile directly, without paying the wood: the lesson reacts to the unlock itself.
    l.start->Unlock(true);
    Frame();
    // The fallback of -1 tells a missing key from a stored value, which matters most for the safe
    // area stage, where the stored value is 0.
    EXPECT_EQ(SaveDataFacade::GetInt("fc_stage", -1), 2);
    EXPECT_EQ(SaveDataFacade::GetInt("fc_stage_safe_area", -1), 0);
    EXPECT_FALSE(l.ftue->_arrow->ActiveSelf());
    for (Tile* t : {l.open, l.locked}) EXPECT_TRUE(Lesson::ForSale(t)) << t->_pId();
    EXPECT_FALSE(FtueController::_pIsFtueActive());
    EXPECT_FALSE(Train::_pIsZombieBoardingBlocked);
    EXPECT_TRUE(GameManager::_pSaveData()->_data->_isFtueComplete);
    EXPECT_TRUE(l.cap.HasExact(Platform::LogLevel::Info, "[FtueController]  COMPLETE at stage 2"));
    EXPECT_FALSE(l.ftue->_pLevelLesson().IsRunning());
    EXPECT_EQ(l.cap.Count(Platform::LogLevel::Error), 0u);
}

TEST(FtueLevelLesson, WoodAlreadyHeldSellsTheTileInTheFrameAfterThePickups) {
    Lesson l;
    GiveWood(4);
    ASSERT_EQ(Wood(), 4);
    l.Create();
    int frames = 0;
    // The limit of ten frames turns pickups that never arrive into a failed assertion instead of
    // an endless loop. Stopping in the very frame they appear lets the next checks show that the
    // sale comes one frame later, even though the wood was there from the start.
    while (!l.PickupsPlaced() && frames < 10) {
        Frame();
        ++frames;
    }
    ASSERT_TRUE(l.PickupsPlaced());
    EXPECT_FALSE(Lesson::ForSale(l.start));
    Frame();
    EXPECT_TRUE(Lesson::ForSale(l.start));
}

TEST(FtueLevelLesson, TheStoredLastStageCompletesAtOnceAndReplacesTheStation) {
    // Stored before Create, because the controller picks its starting stage from the saved value.
    // Stage 2 is the last one, so the lesson has nothing left to teach.
    Platform::PlayerPrefs::SetInt("fc_stage", 2);
    Lesson l;
    // Gives the manager a station before the controller starts, so that its replacement can be
    // told apart from it by its object.
    auto* old = Platform::Instantiate(l.StationTemplate());
    GameManager::_pCurrentStation(old->GetComponent<Station>());
    l.Create();
    Frames(3);
    EXPECT_TRUE(l.cap.HasExact(Platform::LogLevel::Info, "[FtueController] _tiles: 3 stage:2"));
    EXPECT_TRUE(l.cap.HasExact(Platform::LogLevel::Info, "[FtueController]  COMPLETE at stage 2"));
    EXPECT_FALSE(FtueController::_pIsFtueActive());
    EXPECT_TRUE(GameManager::_pSaveData()->_data->_isFtueComplete);
    // No lock, no price change, no arrow, no pickups; the station is a new one.
    EXPECT_EQ(l.start->_pRuntimeResourceRequirements()[0]._amount, 7);
    EXPECT_FALSE(l.ftue->_arrow->ActiveSelf());
    EXPECT_FALSE(l.PickupsPlaced());
    for (Tile* t : {l.start, l.locked}) EXPECT_TRUE(Lesson::ForSale(t)) << t->_pId();
    ASSERT_NE(GameManager::_pCurrentStation(), nullptr);
    EXPECT_NE(GameManager::_pCurrentStation()->GetSceneObject(), old);
    // One station is left, so the old one is gone and not merely dropped from the manager. The
    // templates under the holder have a Station component too, but do not enter this count.
    EXPECT_EQ(RT().FindObjectsOfType<Station>().size(), 1u);
}

// A missing start tile must not leave the player stuck with nothing for sale: the last stage is
// stored, the lesson completes and the remaining tiles open.
TEST(FtueLevelLesson, WithoutTheStartTileTheLessonSkipsToItsLastStage) {
    Lesson l(1, false);
    l.Create();
    Frames(3);
    EXPECT_EQ(SaveDataFacade::GetInt("fc_stage", -1), 2);
    EXPECT_TRUE(l.cap.HasExact(Platform::LogLevel::Info, "[FtueController]  COMPLETE at stage 2"));
    EXPECT_TRUE(Lesson::ForSale(l.locked));
}

TEST(FtueLevelLesson, WithoutTilesTheLessonWaitsAndWithAnEmptyCopyItLogsAndStaysActive) {
    Lesson l;
    // The copy refers to the same tiles, so assigning it back later makes them appear to the
    // waiting lesson without building new ones.
    std::vector<Platform::Ref<Tile>> tiles = GameManager::_tiles;
    GameManager::_tiles.clear();
    l.Create();
    Frames(4);
    EXPECT_FALSE(FtueController::_pIsFtueActive());  // still waiting for tiles
    GameManager::_tiles = tiles;
    Frames(3);
    EXPECT_TRUE(l.cap.HasExact(Platform::LogLevel::Info, "[FtueController] _tiles: 3 stage:1"));
}

TEST(FtueLevelLesson, TheManagerFinishingStartsTheLessonAndAnEarlyDestructionUnsubscribes) {
    Lesson l;
    GameManager::_isInitialised = false;
    l.Create();
    Frames(4);
    // The lesson's handle is still empty here: four frames pass without a start, because the
    // manager has not reported that it is ready.
    EXPECT_FALSE(l.ftue->_pLevelLesson());
    GameManager::_isInitialised = true;
    GameManager::_OnInitialised().Raise();
    Frames(3);
    EXPECT_TRUE(FtueController::_pIsFtueActive());

    // A second controller destroyed before the start is never started by the event.
    FtueController::_isFtueActive = false;
    GameManager::_isInitialised = false;
    auto* other = SceneObject::Create("Other")->AddComponent<FtueController>();
    // The controller is destroyed and a frame stepped before the event is raised again, so a
    // subscription left behind would now call into a destroyed object. The new capture holds just
    // the messages from that second raise.
    RT().Destroy(other->GetSceneObject());
    Frame();
    Testing::LogCapture cap;
    GameManager::_OnInitialised().Raise();
    EXPECT_EQ(cap.Count(Platform::LogLevel::Error), 0u);
}

// --- requests --------------------------------------------------------------------------------

TEST(FtueRequests, JumpingToTheTrainHidesTheJumpMarkerOnTheNextFrame) {
    Lesson l;
    l.Create();
    l.ftue->ShowJumpIcon(Vector3(0, 0, 20), true);
    EXPECT_TRUE(l.ftue->_jumpIcon->ActiveSelf());
    EXPECT_EQ(l.ftue->_jumpIcon->GetTransform()->Position(), Vector3(0, 0, 20));
    // The static call leaves a request behind and touches no object itself, so the marker is still
    // visible right after it. The controller handles the request in the next frame: it hides the
    // marker, resets the flag and clears the direction arrow's target.
    FtueController::OnJumpToTrain();
    EXPECT_TRUE(l.ftue->_jumpIcon->ActiveSelf());
    Frame();
    EXPECT_FALSE(l.ftue->_jumpIcon->ActiveSelf());
    EXPECT_FALSE(FtueController::_hideJumpIcon);
    EXPECT_EQ(l.world.gm->_ftueArrow->target.Get(), nullptr);
}

TEST(FtueRequests, ClearStopsTheLessonAndResetStartsItAnew) {
    Lesson l;
    l.Create();
    Frames(3);
    ASSERT_TRUE(l.ftue->_pLevelLesson().IsRunning());
    GameManager::_currentStage = 2;
    FtueController::GetBackOnWheelReminder();
    EXPECT_TRUE(FtueController::_resetFtue);
    // The reminder's reset request is withdrawn so that the stop can be checked on its own;
    // otherwise the next frame could restart the lesson. The stage type is then set to TILES to
    // make its change to NONE visible.
    FtueController::_resetFtue = false;
    FtueController::_ftueStageType = EStage::TILES;
    FtueController::ClearStage();
    Frame();
    EXPECT_FALSE(l.ftue->_pLevelLesson().IsRunning());
    EXPECT_EQ(FtueController::_pFtueStageType(), EStage::NONE);
    FtueController::_resetFtue = true;
    // The first run logged the same line into l.cap, so a fresh capture is needed to prove that
    // the lesson started a second time.
    Testing::LogCapture cap;
    Frames(4);
    EXPECT_TRUE(l.ftue->_pLevelLesson().IsRunning());
    EXPECT_TRUE(cap.HasExact(Platform::LogLevel::Info, "[FtueController] _tiles: 3 stage:1"));
}

TEST(FtueRequests, ArrowsShowOnlyAtStagesOneAndTwo) {
    struct Case {
        int stage;
        int spawned;
        bool onStation;
        bool shows;
    };
    // Stages 0 and 3 show nothing in these cases. At stage 1 the answer turns false for a station
    // arrow once a station has been spawned, as in {1, 1, true}, while {1, 1, false} still shows.
    // At stage 2 the same spawned count and station flag give true.
    const Case cases[] = {{0, 0, false, false}, {0, 1, true, false}, {1, 0, true, true}, {1, 1, false, true},
                          {1, 1, true, false},  {2, 1, true, true},  {3, 0, false, false}};
    for (const Case& c : cases) {
        GameManager::_currentStage = c.stage;
        GameManager::_stationSpawnCount = c.spawned;
        EXPECT_EQ(FtueController::ShouldShowFtueArrows(c.onStation), c.shows)
            << c.stage << " " << c.spawned << " " << c.onStation;
    }
}

TEST(FtueRequests, StageTypesFollowTheGameStateAndTheFirstBlueprintIsStored) {
    GameManager::_gameState = GameManager::EGameState::MOVE_TRAIN;
    FtueController::OnResourceNeeded();
    EXPECT_EQ(FtueController::_pFtueStageType(), EStage::RESOURCE);
    FtueController::OnTrainResourceCollected();
    EXPECT_EQ(FtueController::_pFtueStageType(), EStage::TILES);
    GameManager::_gameState = GameManager::EGameState::STATION;
    // While at a station a needed resource does not change the stage type, so TILES from the
    // previous call remains; during MOVE_TRAIN the same call had set RESOURCE.
    FtueController::OnResourceNeeded();
    EXPECT_EQ(FtueController::_pFtueStageType(), EStage::TILES);
    FtueController::OnJumpToStation();
    EXPECT_EQ(FtueController::_pFtueStageType(), EStage::STATION);

    EXPECT_FALSE(FtueController::GetFirstBlueprintHasBeenPlaced());
    FtueController::FirstBlueprintPlaced();
    EXPECT_TRUE(SaveDataFacade::GetBool("fc_first_bp_placed", false));
    // No controller exists in this test. The static getter loads the stage itself and falls back
    // to 1 when none is stored.
    EXPECT_EQ(FtueController::GetFtueStage(), 1);  // read on first ask
    EXPECT_FALSE(FtueController::IsSafeAreaFtueFinished());
}

// --- home lesson -----------------------------------------------------------------------------

TEST(FtueHomeLesson, AWalkOfMoreThanThreeUnitsEndsItAndStoresTheWorkbenches) {
    Platform::PlayerPrefs::SetInt("sk_cb", 0);
    Lesson l(0);
    l.Create();
    Frames(3);
    EXPECT_TRUE(l.cap.HasExact(Platform::LogLevel::Info, "[FtueController] _tiles: 3 _stageSafeArea:0"));
    EXPECT_FALSE(FtueController::_movementBlocked);
    EXPECT_TRUE(SaveDataFacade::GetBool("sk_wrk_purchased_Claw", false));
    EXPECT_TRUE(SaveDataFacade::GetBool("sk_wrk_purchased_Wheel", false));
    l.player->TryStartBehaviour(B::PLAYER_MOVE_ON_TRAIN);
    l.player->GetTransform()->SetPosition(Vector3(1, 0, 1));
    // The lesson takes its starting point after the move behaviour has begun, so these frames must
    // pass before the player is moved on. Otherwise the walk would be measured from the wrong
    // place.
    Frames(2);
    EXPECT_EQ(FtueController::_playerStartMovePos, Vector3(1, 0, 1));
    l.player->GetTransform()->SetPosition(Vector3(1, 0, 4));  // exactly 3
    Frames(2);
    EXPECT_TRUE(FtueController::_pIsFtueActive());
    EXPECT_EQ(SaveDataFacade::GetInt("fc_stage_safe_area", -1), -1);
    // The limit is strict and height counts. From (1, 0, 1) to (1, 0, 4) is exactly 3, which is
    // not enough; raising the player by 0.5 gives the square root of 9.25, about 3.04, and the
    // lesson ends.
    l.player->GetTransform()->SetPosition(Vector3(1, 0.5f, 4));
    Frame();
    EXPECT_EQ(SaveDataFacade::GetInt("fc_stage_safe_area", -1), 1);
    EXPECT_EQ(SaveDataFacade::GetInt("fc_stage", -1), 1);
    EXPECT_FALSE(FtueController::_pIsFtueActive());
    EXPECT_TRUE(Lesson::ForSale(l.locked));
    EXPECT_TRUE(l.cap.HasExact(Platform::LogLevel::Info, "[FtueController]  EnableAllTilesForPurchasing : _tiles 3"));
}

TEST(FtueHomeLesson, ADoneHomeLessonOnlyOpensTheTiles) {
    // This is the value the walk above stores when it ends. With it in place the lesson's body is
    // skipped, which shows in the workbench key staying absent.
    Platform::PlayerPrefs::SetInt("fc_stage_safe_area", 1);
    Lesson l(0);
    l.locked->DisablePurchasing(false);
    l.Create();
    Frames(3);
    EXPECT_TRUE(Lesson::ForSale(l.locked));
    EXPECT_FALSE(FtueController::_pIsFtueActive());
    EXPECT_FALSE(SaveDataFacade::HasKey("sk_wrk_purchased_Claw"));
    EXPECT_TRUE(FtueController::IsSafeAreaFtueFinished());
}

// --- guidance loop (reached by nothing in the game) -----------------------------------------

TEST(FtueGuidance, TheLoopWalksItsStagesWithTheUnlockAndTheDepartureEndingItsWaits) {
    Platform::PlayerPrefs::SetInt("fc_stage", 2);
    Lesson l;
    // The stored stage leaves no lesson to teach, and with the current stage at 1 the guidance
    // loop runs, so the controller stays active after its start.
    GameManager::_currentStage = 1;
    l.Create();
    Frames(3);
    // No blueprint placed yet: it waits for a tile unlock.
    EXPECT_TRUE(FtueController::_pIsFtueActive());
    EXPECT_EQ(FtueController::_pFtueStageType(), EStage::TILES);
    EXPECT_TRUE(FtueController::_waitForNextTileUnlock);
    // The unlock clears the wait flag at once, inside the call, but the loop moves on to RESOURCE
    // in the following frame. The two checks around Frame keep these steps apart.
    l.locked->Unlock(true);
    EXPECT_FALSE(FtueController::_waitForNextTileUnlock);
    Frame();
    EXPECT_EQ(FtueController::_pFtueStageType(), EStage::RESOURCE);
    GameManager::_pCurrentStation(Platform::Instantiate(l.StationTemplate())->GetComponent<Station>());
    GameManager::_pCurrentStation()->GetTransform()->SetPosition(Vector3(0, 0, 50));
    GameManager::_gameState = GameManager::EGameState::STATION;
    Frames(2);
    // At the station: the jump marker ahead of it, until the train leaves.
    EXPECT_EQ(FtueController::_pFtueStageType(), EStage::STATION);
    EXPECT_TRUE(l.ftue->_jumpIcon->ActiveSelf());
    // With the station at (0, 0, 50), the marker's offset from it is (-2.5, 2, -12).
    EXPECT_EQ(l.ftue->_jumpIcon->GetTransform()->Position(), Vector3(-2.5f, 2, 38));
    GameManager::_gameState = GameManager::EGameState::MOVE_TRAIN;
    Frames(2);
    EXPECT_EQ(FtueController::_pFtueStageType(), EStage::NONE);
    EXPECT_TRUE(l.ftue->_jumpIcon->ActiveSelf());  // back to the train
    // Departure alone leaves the marker up, now pointing back to the train. It goes away when the
    // player's on-train behaviour starts, and the loop returns to waiting for an unlock.
    l.player->TryStartBehaviour(B::PLAYER_MOVE_ON_TRAIN);
    Frame();
    EXPECT_FALSE(l.ftue->_jumpIcon->ActiveSelf());
    EXPECT_EQ(FtueController::_pFtueStageType(), EStage::TILES);
    EXPECT_TRUE(FtueController::_waitForNextTileUnlock);
    // The second round needs a tile that is still locked, and the side tile was used up in the
    // first one.
    l.start->Unlock(true);
    Frames(2);
    EXPECT_EQ(FtueController::_pFtueStageType(), EStage::RESOURCE);  // round again
    EXPECT_TRUE(FtueController::_pIsFtueActive());
}

// --- direction arrow -------------------------------------------------------------------------

TEST(FtueDirectionArrow, HidesWithinThreeHorizontalUnitsAndStaysHiddenUntilShown) {
    struct Case {
        Vector3 target;
        bool shows;
    };
    // The arrow stands at the origin; heights never count.
    const Case cases[] = {{{2.9f, 0, 0}, false}, {{0, 5, 3.0f}, false}, {{3.1f, 0, 0}, true},
                          {{0, -4, -3.1f}, true}, {{2.2f, 9, 2.2f}, true}};
    // Each case restarts the runtime, because a shown arrow is moved next to the player and the
    // next case needs it back at the origin. Distances are horizontal and exactly 3 still hides:
    // {0, 5, 3} is hidden despite its height, while {2.2, 9, 2.2} is about 3.11 away and shows.
    for (const Case& c : cases) {
        Testing::StopTestRuntime();
        Testing::StartTestRuntime();
        auto* player = SceneObject::Create("Player")->AddComponent<CharacterBase>();
        // The player's height of 1 differs from that of the arrow and of the targets, so the later
        // check on p.y proves that the arrow takes its height from the player.
        player->GetTransform()->SetPosition(Vector3(0, 1, 0));
        GameManager::_player.Reset(player);
        auto* arrow = SceneObject::Create("DirectionArrow")->AddComponent<DirectionArrow>();
        auto* target = SceneObject::Create("Target")->GetTransform();
        target->SetPosition(c.target);
        arrow->SetTarget(target);
        EXPECT_EQ(arrow->GetSceneObject()->ActiveSelf(), c.shows) << c.target.x << "," << c.target.z;
        if (c.shows) {
            // Placed 3 units from the player toward the target, level with the player.
            const Vector3 p = arrow->GetTransform()->Position();
            EXPECT_NEAR(Vector3::Distance(p, Vector3(0, 1, 0)), 3.0f, 1e-4f);
            EXPECT_NEAR(p.y, 1.0f, 1e-5f);
        }
    }

    // Walking up to it hides it; walking away again does not bring it back until shown.
    auto* arrow = SceneObject::Create("Arrow2")->AddComponent<DirectionArrow>();
    auto* target = SceneObject::Create("Target2")->GetTransform();
    target->SetPosition(Vector3(0, 0, 10));
    arrow->SetTarget(target);
    ASSERT_TRUE(arrow->GetSceneObject()->ActiveSelf());
    // The player of the last case is still at (0, 1, 0), so the arrow stands at (0, 1, 3) and the
    // target moves to (0, 1, 5), two units away and inside the limit of 3.
    target->SetPosition(arrow->GetTransform()->Position() + Vector3(0, 0, 2));
    Frame();
    EXPECT_FALSE(arrow->GetSceneObject()->ActiveSelf());
    target->SetPosition(Vector3(0, 0, 20));
    Frames(3);
    EXPECT_FALSE(arrow->GetSceneObject()->ActiveSelf());
    arrow->Show();
    EXPECT_TRUE(arrow->GetSceneObject()->ActiveSelf());
    EXPECT_GT(arrow->GetTransform()->Forward().z, 0.99f);  // faces the target
}

TEST(FtueDirectionArrow, TheManagerFindsOneOnThePlayerWhenNoneIsSet) {
    EXPECT_EQ(GameManager::GetDirectionArrow(), nullptr);
    auto* player = SceneObject::Create("Player")->AddComponent<CharacterBase>();
    GameManager::_player.Reset(player);
    auto* hidden = Testing::Child(player->GetSceneObject(), "Hidden");
    hidden->AddComponent<DirectionArrow>();
    // An inactive arrow is not found by the search, so the manager still answers null.
    hidden->SetActive(false);
    EXPECT_EQ(GameManager::GetDirectionArrow(), nullptr);
    auto* shown = Testing::Child(player->GetSceneObject(), "Shown")->AddComponent<DirectionArrow>();
    EXPECT_EQ(GameManager::GetDirectionArrow(), shown);
    shown->Hide();
    // A new search would pass over the arrow now that it is hidden, so getting it back shows that
    // the manager remembers the one it found.
    EXPECT_EQ(GameManager::GetDirectionArrow(), shown);  // kept
}

TEST(FtueDirectionArrow, TheOldArrowKeepsSixUnitsFromItsParentAndNeverHides) {
    auto* parent = SceneObject::Create("Parent");
    parent->GetTransform()->SetPosition(Vector3(1, 0, 0));
    auto* arrow = Testing::Child(parent, "Arrow")->AddComponent<Arrow>();
    auto* target = SceneObject::Create("Target")->GetTransform();
    target->SetPosition(Vector3(1, 3, 20));
    arrow->SetTarget(target);
    // The direction is flattened before use: the target is 3 higher and 20 ahead, yet the arrow
    // lies 6 units straight along z from the parent at (1, 0, 0), at the parent's height.
    EXPECT_NEAR(Vector3::Distance(arrow->GetTransform()->Position(), Vector3(1, 0, 6)), 0.0f, 1e-4f);
    // The target is now 2 units from the parent, a distance at which a DirectionArrow would hide.
    // This arrow stays visible until Hide is called.
    target->SetPosition(Vector3(1, 0, 2));
    Frame();
    EXPECT_TRUE(arrow->GetSceneObject()->ActiveSelf());
    arrow->Hide();
    EXPECT_FALSE(arrow->GetSceneObject()->ActiveSelf());
}

}  // namespace
