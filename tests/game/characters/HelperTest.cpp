// Helper characters: the roster, the debug button, tile assignment through the popup, the help
// bubble and the operations nothing in the game reaches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/seams/Facades.h"
#include "game/GameWorld.h"
#include "game/characters/Helper.h"
#include "game/characters/HelperAssigner.h"
#include "game/characters/Player.h"
#include "game/screens/ScreenOverlayAssignHelper.h"
#include "game/train/ScreenOverlayPurchaseCarriage.h"
#include "game/train/Train.h"
#include "game/world/Tile.h"
#include "game/world/WorldManager.h"
#include "persistence/SaveDataFacade.h"
#include "platform/SceneObject.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneManager.h"
#include "platform/Time.h"
#include "platform/navigation/NavigationAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"
#include "ui/localisation/LocalisationFacade.h"
#include "ui/screens/ScreenFacade.h"

using Platform::SceneObject;
using Platform::Vector3;
using Testing::RT;
using VeltoEngine::SaveData::SaveDataFacade;
using B = BehaviourBase::EBehaviour;
using Decision = ScreenOverlayAssignHelper::EDecision;

namespace {

// Sixty frames make a second, so the half-second cooldown is 30 frames and the two-second wait of
// an auto-assigner is 120.
constexpr double kFrame = 1.0 / 60.0;
void Frame() { RT().Step(kFrame); }
void Frames(int n) { RT().StepFrames(n, kFrame); }

// The helper template: an agent, the two bubbles and the tools, under the inactive holder.
SceneObject* HelperTemplate(SceneObject* holder) {
    auto* o = Testing::Child(holder, "Helper");
    o->SetTag("Helper");
    o->AddComponent<Platform::NavigationAgent>();
    auto* h = o->AddComponent<Helper>();
    h->_help.Reset(Testing::Child(o, "Help"));
    h->_emojiHelp.Reset(Testing::Child(o, "EmojiHelp"));
    // Each slot gets an object of its own, though all share a name, so the tests can tell which
    // tools are switched on.
    for (auto* slot : {&h->_bat, &h->_axe, &h->_hammer, &h->_jacket, &h->_deathPfx, &h->_leavesDropPfx})
        slot->Reset(Testing::Child(o, "Part"));
    return o;
}

// A started game: the train, a player and the helper template.
struct HelperGame {
    Testing::GameWorld world{true};
    Testing::LogCapture cap;

    // Only fills in the templates. The game does not run until Start, which leaves a test time to
    // store counts or build objects that must exist beforehand.
    HelperGame() {
        auto* player = Testing::Child(world.holder, "Player");
        player->SetTag("Player");
        player->AddComponent<Platform::NavigationAgent>();
        player->AddComponent<Player>();
        world.gm->_playerPrefab.Reset(player);
        world.gm->_helperPrefab.Reset(HelperTemplate(world.holder));
        world.gm->_spawnHelperFX.Reset(Testing::Child(world.holder, "SpawnFx"));
    }
    // The frame after activation lets the game finish starting, so that the roster can be read
    // afterwards.
    void Start() {
        world.Activate();
        Frame();
    }
    static std::vector<Helper*> Roster() {
        std::vector<Helper*> out;
        // An entry that is not a Helper becomes null instead of being dropped, so the size still
        // matches the manager's list and tests check for null themselves.
        for (const auto& r : GameManager::_pHelpersOnTrain()) out.push_back(dynamic_cast<Helper*>(r.Get()));
        return out;
    }
};

TEST(HelperRoster, TheSavedSizeBringsThatManyRidersAtThePlayer) {
    // Stored before the game starts, because the roster is built from it during the start.
    Platform::PlayerPrefs::SetInt("sk_nh", 3);
    HelperGame g;
    g.Start();
    const auto roster = HelperGame::Roster();
    ASSERT_EQ(roster.size(), 3u);
    Train* train = GameManager::_pTrain();
    for (Helper* h : roster) {
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->GetBehaviour(), B::HELPER_MOVE_ON_TRAIN);
        EXPECT_EQ(h->GetTransform()->Parent(), train->GetTransform());
        // Exact equality is meant: riders from the saved count appear on the player's own
        // position, not somewhere around it.
        EXPECT_EQ(h->_pPosition(), GameManager::_pPlayer()->_pPosition());
        EXPECT_TRUE(h->_pNavMeshAgent()->Enabled());
        EXPECT_FALSE(h->IsShowingHelp());
        EXPECT_FALSE(h->_bat->ActiveSelf());
    }
    EXPECT_EQ(GameManager::GetNumFreeHelpers(), 3);
    int starts = 0;
    // The comparison adds 1 for each matching entry. Three in all means that no helper started
    // riding twice.
    for (const auto& e : g.cap.entries) starts += e.text == "[Helper]  OnBehaviourStart :: HELPER_MOVE_ON_TRAIN";
    EXPECT_EQ(starts, 3);
    EXPECT_EQ(g.cap.Count(Platform::LogLevel::Error), 0u);
}

TEST(HelperRoster, AddHelperTwiceSurvivesARestartAndCountsSavedHelpers) {
    // Declared outside the block because the handler on the static event keeps a reference to it
    // after the first game is gone.
    int changes = 0;
    {
        HelperGame g;
        g.Start();
        GameManager::_OnHelpersChanged() += [&changes] { ++changes; };
        ASSERT_TRUE(HelperGame::Roster().empty());
        GameManager::CheatAddHelperToTrain();
        GameManager::CheatAddHelperToTrain();
        EXPECT_EQ(changes, 2);
        ASSERT_EQ(HelperGame::Roster().size(), 2u);
        EXPECT_EQ(HelperGame::Roster()[1]->GetBehaviour(), B::HELPER_MOVE_ON_TRAIN);
        // Helpers added this way also count as saved, one each. The default of -1 keeps a missing
        // key from looking like a real count.
        EXPECT_EQ(SaveDataFacade::GetInt("sk_hsvdc", -1), 2);
        GameManager::Save();
        SaveDataFacade::Save();
    }
    // The first game has been torn down by now, so the second can only know about the two helpers
    // from what was saved.
    Testing::RestartTestRuntime();
    HelperGame again;
    again.Start();
    EXPECT_EQ(HelperGame::Roster().size(), 2u);
    EXPECT_EQ(Train::_pHelpersSavedCount(), 2);
}

TEST(HelperRoster, ResettingClearsTheStoredCountsAndAMissingTemplateSpawnsNone) {
    Platform::PlayerPrefs::SetInt("sk_nh", 2);
    // Stored counts of 2 and 1 still give two riders, not three.
    Platform::PlayerPrefs::SetInt("sk_nhtnl", 1);
    HelperGame g;
    g.Start();
    EXPECT_EQ(HelperGame::Roster().size(), 2u);  // one left here and one taken on
    // Passing true empties the roster and stores zeros. Reading with a default of -1 shows that
    // the zeros were written and the keys not merely removed.
    GameManager::InitialiseHelpers(true);
    EXPECT_TRUE(HelperGame::Roster().empty());
    EXPECT_EQ(SaveDataFacade::GetInt("sk_nh", -1), 0);
    EXPECT_EQ(SaveDataFacade::GetInt("sk_nhtnl", -1), 0);
    g.world.gm->_helperPrefab.Reset();
    // Without a template the spawn returns null, so callers have to be ready for that.
    EXPECT_EQ(GameManager::SpawnHelper(false), nullptr);
}

// --- assignment ------------------------------------------------------------------------------

// A started game with two helpers riding, the screen facade with the popup, and tiles whose
// content carries an assigner with a trigger; the player walks in and out of them.
struct Assigning : HelperGame {
    ScreenOverlayAssignHelper* popup = nullptr;
    SceneObject* walker = nullptr;

    explicit Assigning(int helpers = 2) {
        // The count has to be stored and the popup built before Start, which brings the helpers
        // in.
        Platform::PlayerPrefs::SetInt("sk_nh", helpers);
        auto* root = SceneObject::Create("ScreenFacade");
        root->AddComponent<ScreenFacade>();
        auto* p = Testing::Child(root, "ScreenOverlayAssignHelper");
        popup = p->AddComponent<ScreenOverlayAssignHelper>();
        popup->_netIcon.Reset(Testing::Child(p, "Net"));
        popup->_wheelIcon.Reset(Testing::Child(p, "Wheel"));
        popup->_armoryIcon.Reset(Testing::Child(p, "Armory"));
        popup->_ftueHand.Reset(Testing::Child(p, "Hand"));
        p->SetActive(false);
        Start();
        walker = SceneObject::Create("Walker");
        // Stands in for the player at the triggers by its tag, so the tests can move it freely
        // without touching the real player.
        walker->SetTag("Player");
        walker->GetTransform()->SetPosition(Vector3(0, 0, -100));
        walker->AddComponent<Platform::BoxCollider>()->SetSize({1, 1, 1});
        // Trigger contacts need a rigid body on one side. A kinematic one goes exactly where it is
        // put and is not pushed or pulled by physics.
        walker->AddComponent<Platform::RigidBody>()->SetIsKinematic(true);
        carriage = SceneObject::Create("Carriage");
        carriage->SetTag("CarriageStandard");
        Frame();
    }
    // The null initialiser runs before the constructor body, although it is declared further down,
    // so the carriage made there is kept.
    SceneObject* carriage = nullptr;
    // The popup waits for half a second of game time from a cooldown that starts at 0.
    void PastStartCooldown() {
        // Counts 0.6 s from now, which clears the half second wherever the clock stands.
        const float until = Platform::Time::GameTime() + 0.6f;
        while (Platform::Time::GameTime() <= until) Frame();
    }

    HelperAssigner* TileWithAssigner(const std::string& id, float x, bool autoAssign = false) {
        auto* t = Testing::Child(carriage, "Tile_" + id, Vector3(x, 0, 0));
        Tile* tile = t->AddComponent<Tile>();
        tile->_id = id;
        tile->_isUnlocked = true;
        // The position, not the id, goes into the save key: x = 10 on this carriage gives
        // T-10_0_CarriageStandard_ha. It has to be set before the assigner is added, which looks
        // up its saved state at once when the game is running.
        tile->_xPos = static_cast<int>(x);
        auto* content = Testing::Child(t, "Content");
        auto* box = content->AddComponent<Platform::BoxCollider>();
        box->SetSize({4, 4, 4});
        box->SetIsTrigger(true);
        auto* a = content->AddComponent<HelperAssigner>();
        a->_helperBehaviour = B::HELPER_WORK_CLAW;
        a->_AutoAssign = autoAssign;
        // Puts the tile on the manager's own list, which a lookup such as GetRandomBlankTile
        // depends on.
        GameManager::_tiles.emplace_back(tile);
        return a;
    }
    // Runs a single frame, which may fall between two physics steps, so a test expecting the popup
    // goes on with OpensWithin.
    void StepOn(const HelperAssigner* a) {
        walker->GetTransform()->SetPosition(a->GetTransform()->Position());
        Frame();
    }
    // Physics steps at its own rate: a few frames for the stay to be told.
    bool OpensWithin(int frames) {
        // Stops as soon as the popup shows, so a generous limit costs nothing when it opens early.
        // If it is already open, no frame runs.
        for (int i = 0; i < frames && !popup->_pIsShowing(); ++i) Frame();
        return popup->_pIsShowing();
    }
    void StepOff() {
        walker->GetTransform()->SetPosition(Vector3(0, 0, -100));
        Frame();
    }
};

TEST(HelperAssignment, YesGivesTheFirstRiderAndASecondTileTakesTheNext) {
    Assigning g;
    HelperAssigner* claw = g.TileWithAssigner("A", 10);
    // The triggers are 4 wide and 10 apart, from 8 to 12 and from 18 to 22, so the walker touches
    // only one at a time.
    HelperAssigner* other = g.TileWithAssigner("B", 20);
    other->_helperBehaviour = B::HELPER_WORK_ARMORY;
    Frames(2);
    g.StepOn(claw);
    Frame();
    EXPECT_FALSE(g.popup->_pIsShowing());  // not in the first half second of the game
    // The walker leaves before the wait. Otherwise the popup would open during it and the next
    // check would fail.
    g.StepOff();
    g.PastStartCooldown();
    EXPECT_FALSE(g.popup->_pIsShowing());
    g.StepOn(claw);
    ASSERT_TRUE(g.OpensWithin(4));
    EXPECT_EQ(ScreenOverlayAssignHelper::_pDecision(), Decision::NONE);
    // The icon follows the tile's work: the claw shows the net, and the armoury tile further down
    // shows its own icon with the net hidden.
    EXPECT_TRUE(g.popup->_netIcon->ActiveSelf());
    EXPECT_FALSE(g.popup->_armoryIcon->ActiveSelf());
    EXPECT_FALSE(g.popup->_ftueHand->ActiveSelf());
    // Taken before anyone is assigned, so the checks compare against the original order.
    const auto roster = HelperGame::Roster();
    g.popup->OnBtnAssign();
    // Gives the assigner two frames to act on the answer from the popup.
    Frames(2);
    EXPECT_EQ(claw->_pAssignedHelper(), roster[0]);
    EXPECT_EQ(roster[0]->GetBehaviour(), B::NONE);  // no class does the work
    EXPECT_EQ(roster[1]->GetBehaviour(), B::HELPER_MOVE_ON_TRAIN);
    EXPECT_TRUE(SaveDataFacade::GetBool("T-10_0_CarriageStandard_ha", false));
    EXPECT_EQ(Train::_helpersRoamingHomeTrainCount, -1);
    EXPECT_EQ(GameManager::GetNumFreeHelpers(), 2);  // no work tile is ever set
    g.StepOff();
    g.StepOn(claw);
    Frames(2);
    EXPECT_FALSE(g.popup->_pIsShowing());  // this tile has its helper

    g.StepOff();
    // The first helper has stopped riding, so the search for a rider now ends at the second one.
    g.StepOn(other);
    ASSERT_TRUE(g.OpensWithin(4));
    EXPECT_TRUE(g.popup->_armoryIcon->ActiveSelf());
    EXPECT_FALSE(g.popup->_netIcon->ActiveSelf());
    g.popup->OnBtnAssign();
    Frames(2);
    EXPECT_EQ(other->_pAssignedHelper(), roster[1]);
}

TEST(HelperAssignment, WithEveryHelperAssignedThePopupStillOpensButYesAssignsNothing) {
    Assigning g(1);
    HelperAssigner* first = g.TileWithAssigner("A", 10);
    HelperAssigner* second = g.TileWithAssigner("B", 20);
    g.PastStartCooldown();
    // Assigns directly, without the popup, and uses up the only helper.
    first->AssignHelper();
    ASSERT_NE(first->_pAssignedHelper(), nullptr);
    g.StepOn(second);
    ASSERT_TRUE(g.OpensWithin(4));
    g.popup->OnBtnAssign();
    Frames(2);
    EXPECT_EQ(second->_pAssignedHelper(), nullptr);
    EXPECT_FALSE(second->_hasHelperAssigned);
    // Asks for the key itself, since reading it with a default could not tell a stored false from
    // nothing stored.
    EXPECT_FALSE(SaveDataFacade::HasKey("T-20_0_CarriageStandard_ha"));
}

TEST(HelperAssignment, LeavingClosesThePopupUndecidedAndTheCooldownHoldsHalfASecond) {
    Assigning g;
    HelperAssigner* a = g.TileWithAssigner("A", 10);
    g.PastStartCooldown();
    g.StepOn(a);
    ASSERT_TRUE(g.OpensWithin(4));
    g.StepOff();
    Frames(2);
    EXPECT_FALSE(g.popup->_pIsShowing());
    EXPECT_EQ(ScreenOverlayAssignHelper::_pDecision(), Decision::NONE);
    EXPECT_EQ(a->_pAssignedHelper(), nullptr);
    // Holds the game time at which the player left, not a time remaining. The popup stays closed
    // until half a second after it.
    const float left = a->_triggerCooldown;
    EXPECT_GT(left, 0.0f);

    // Back within half a second: nothing; past it: the popup opens.
    g.StepOn(a);
    int frames = 0;
    // The limit of one second ends the loop with a failed check rather than letting it hang.
    while (!g.popup->_pIsShowing() && frames < 60) {
        Frame();
        ++frames;
    }
    ASSERT_TRUE(g.popup->_pIsShowing());
    EXPECT_GT(Platform::Time::GameTime() - 0.5f, left);
    // Together with the line above this brackets the opening. If the player left at 1.0 s, the
    // popup has to open after 1.5 s and no later than 1.55 s.
    EXPECT_LE(Platform::Time::GameTime() - 3 * kFrame - 0.5f, left);
    g.popup->OnBtnClose();
    // Closing with the button is an answer, NO, whereas walking away leaves the decision at NONE.
    EXPECT_EQ(ScreenOverlayAssignHelper::_pDecision(), Decision::NO);
    Frame();
    EXPECT_EQ(a->_pAssignedHelper(), nullptr);
    // Still standing there, the player is offered it again.
    EXPECT_TRUE(g.OpensWithin(4));
}

TEST(HelperAssignment, ThePopupWaitsWhileTheCarriageShopShows) {
    Assigning g;
    HelperAssigner* a = g.TileWithAssigner("A", 10);
    auto* s = Testing::Child(g.popup->GetSceneObject()->GetTransform()->Parent()->GetSceneObject(), "Shop");
    auto* shop = s->AddComponent<ScreenOverlayPurchaseCarriage>();
    s->SetActive(false);
    // The shop was added after the facade had started, so it is registered by hand before being
    // shown.
    Facades<ScreenFacade>::Instance()->RegisterScreen(shop);
    g.PastStartCooldown();
    Facades<ScreenFacade>::Instance()->ShowPopupOverlay(shop);
    Frames(2);
    ASSERT_TRUE(shop->_pIsShowing());
    g.StepOn(a);
    EXPECT_FALSE(g.OpensWithin(6));
    shop->EndFlow();
    // The walker has not moved, so being blocked must not use up the offer: it comes once the shop
    // is closed, without stepping off and on again.
    EXPECT_TRUE(g.OpensWithin(20));
}

TEST(HelperAssignment, ARestoredAssignmentReplaysAtStartAndAnAutoAssignerWaitsTwoSeconds) {
    Assigning g;
    Platform::PlayerPrefs::SetInt("unused", 0);
    // Has to be stored before the tile is made, because the assigner reads it on creation. No
    // frame runs before the next check.
    SaveDataFacade::SetBool("T-10_0_CarriageStandard_ha", true);
    HelperAssigner* restored = g.TileWithAssigner("A", 10);
    EXPECT_EQ(restored->_pAssignedHelper(), HelperGame::Roster()[0]);
    HelperAssigner* automatic = g.TileWithAssigner("B", 20, true);
    // Guards the check after the next frame. Past two seconds the assigner could already have
    // acted, and null would prove nothing.
    ASSERT_LT(Platform::Time::LevelTime(), 2.0f);
    Frame();
    EXPECT_EQ(automatic->_pAssignedHelper(), nullptr);
    Frames(120);
    // The first rider went to the restored tile, so the automatic one gets the second.
    EXPECT_EQ(automatic->_pAssignedHelper(), HelperGame::Roster()[1]);
    // An auto-assigner never offers the popup.
    g.StepOn(automatic);
    Frame();
    EXPECT_FALSE(g.popup->_pIsShowing());
    // A blank tile is one without an assigner.
    EXPECT_EQ(GameManager::GetRandomBlankTile(), nullptr);
    EXPECT_TRUE(GameManager::IsHelperRequiredOnTrain() == false);
}

TEST(HelperAssignment, AnAssignerWaitingForTheStartInitialisesOnTheEvent) {
    SaveDataFacade::SetBool("T-10_0_CarriageStandard_ha", true);
    HelperGame g;
    auto* carriage = SceneObject::Create("Carriage");
    carriage->SetTag("CarriageStandard");
    auto* t = Testing::Child(carriage, "Tile", Vector3(10, 0, 0));
    Tile* tile = t->AddComponent<Tile>();
    tile->_xPos = 10;
    auto* a = Testing::Child(t, "Content")->AddComponent<HelperAssigner>();
    // The saved flag exists, but the game has not started, so the assigner must not have read it
    // yet.
    EXPECT_FALSE(a->_hasHelperAssigned);
    g.Start();
    // The flag is restored even though there is no rider to go with it, so a set flag does not
    // promise that a helper is present.
    EXPECT_TRUE(a->_hasHelperAssigned);
    EXPECT_EQ(a->_pAssignedHelper(), nullptr);  // nobody to give
    GameManager::_OnGameStateChanged().Raise(GameManager::EGameState::LOAD_RANDOM_LEVEL);
    // Loading a random level stores false. The default of true shows that the value was really
    // written.
    EXPECT_FALSE(SaveDataFacade::GetBool("T-10_0_CarriageStandard_ha", true));
}

// --- helper ----------------------------------------------------------------------------------

TEST(HelperBubble, LanguagesNotStartingWithEnglishUseTheEmojiBubble) {
    struct Case {
        const char* code;
        bool emoji;
    };
    for (const Case c : {Case{"en", false}, Case{"EN-gb", false}, Case{"fr", true}, Case{"De", true}}) {
        // A fresh runtime for each language, so that neither the language nor the objects of the
        // last round carry over.
        Testing::StopTestRuntime();
        Testing::StartTestRuntime();
        LocalisationFacade::Instance()._language(c.code);
        auto* holder = SceneObject::Create("Holder");
        auto* h = Testing::Child(holder, "H");
        auto* helper = h->AddComponent<Helper>();
        SceneObject* text = Testing::Child(h, "Help");
        SceneObject* emoji = Testing::Child(h, "Emoji");
        text->SetActive(false);
        emoji->SetActive(false);
        helper->_help.Reset(text);
        helper->_emojiHelp.Reset(emoji);
        helper->ToggleHelpActive(true);
        // Only the start of the code counts and its case does not, so "EN-gb" is treated as
        // English. Exactly one of the two bubbles shows.
        EXPECT_EQ(emoji->ActiveSelf(), c.emoji) << c.code;
        EXPECT_EQ(text->ActiveSelf(), !c.emoji) << c.code;
        EXPECT_TRUE(helper->IsShowingHelp()) << c.code;
        helper->ToggleHelpActive(false);
        EXPECT_FALSE(text->ActiveSelf() || emoji->ActiveSelf()) << c.code;
        EXPECT_FALSE(helper->IsShowingHelp()) << c.code;
    }
}

TEST(HelperBehaviours, RidingWalksWhileTheAgentMovesAndAWorldResetRestoresTheAgent) {
    Platform::PlayerPrefs::SetInt("sk_nh", 1);
    HelperGame g;
    g.Start();
    Helper* h = HelperGame::Roster()[0];
    Platform::NavigationAgent* agent = h->_pNavMeshAgent();
    // The start of a reset notes whether the agent was on and then switches it off. The end
    // restores what was noted.
    WorldManager::_OnWorldResetBegin().Raise();
    EXPECT_FALSE(agent->Enabled());
    EXPECT_TRUE(h->_wasAgentEnabledBeforeReset);
    WorldManager::_OnWorldResetEnd().Raise();
    EXPECT_TRUE(agent->Enabled());
    // The second round starts with the agent off. An end that simply switched it on would pass the
    // first round and fail here.
    agent->SetEnabled(false);
    WorldManager::_OnWorldResetBegin().Raise();
    EXPECT_FALSE(h->_wasAgentEnabledBeforeReset);
    WorldManager::_OnWorldResetEnd().Raise();
    EXPECT_FALSE(agent->Enabled());

    // Waiting to be saved: cheering, the agent off.
    EXPECT_TRUE(h->TryStartBehaviour(B::HELPER_WAITING_TO_BE_SAVED));
    EXPECT_FALSE(agent->Enabled());
    // Going back to riding from the waiting state has to switch the agent on again, or the helper
    // could not walk.
    h->Initialise(B::HELPER_MOVE_ON_TRAIN);
    EXPECT_TRUE(agent->Enabled());
}

TEST(HelperDormant, ExtraHelpersArriveThreeQuartersOfASecondApart) {
    HelperGame g;
    g.Start();
    GameManager::AddExtraHelpers(2);
    // The first helper comes after about one second: none at frame 59, one by frame 62.
    Frames(59);
    EXPECT_TRUE(HelperGame::Roster().empty());
    Frames(3);
    EXPECT_EQ(HelperGame::Roster().size(), 1u);
    // The second is due 0.75 s later, around frame 105. At frame 104 there is still one helper,
    // and by frame 108 there are two.
    Frames(42);
    EXPECT_EQ(HelperGame::Roster().size(), 1u);
    Frames(4);
    ASSERT_EQ(HelperGame::Roster().size(), 2u);
    for (Helper* h : HelperGame::Roster()) {
        EXPECT_EQ(h->GetBehaviour(), B::HELPER_MOVE_ON_TRAIN);
        // Extra helpers land around the player instead of exactly on the same spot. The small
        // addition allows for rounding.
        EXPECT_LE(Vector3::Distance(h->_pPosition(), GameManager::_pPlayer()->_pPosition()), 4.944f + 1e-3f);
    }
    EXPECT_NE(RT().FindObjectByName("SpawnFx(Clone)"), nullptr);
    Frames(6 * 60);
    // The spawn effects remove themselves, and six more seconds are enough for all of them to be
    // gone.
    EXPECT_EQ(RT().FindObjectByName("SpawnFx(Clone)"), nullptr);
}

TEST(HelperDormant, TheUncalledOperationsDoWhatTheySay) {
    HelperGame g;
    g.Start();
    CharacterBase* saved = GameManager::SpawnHelper(false);
    // Spawning alone does not make a helper a rider. This call puts it on the roster and raises
    // the saved count.
    GameManager::OnSaveHelper(saved);
    EXPECT_EQ(HelperGame::Roster().size(), 1u);
    EXPECT_EQ(Train::_pHelpersSavedCount(), 1);

    Train::_helpersAtHomeTrainCount = 5;
    GameManager::PopulateHomeTrain();
    int inside = 0;
    for (Helper* h : RT().FindObjectsOfType<Helper>(true)) inside += h->_pIsAtTownHall() ? 1 : 0;
    EXPECT_EQ(inside, 2);
    EXPECT_EQ(Train::_helpersRoamingHomeTrainCount, -2);

    GameManager::_currentBiomeIndex = 0;
    g.world.gm->_extraHelpersCountdown = 30;
    GameManager::ResetExtraHelpersRVCountdown();
    EXPECT_FLOAT_EQ(GameManager::_currentExtraHelpersCountdown, 30);
    EXPECT_TRUE(GameManager::_extraHelpersCountdownLockedUntilNextArrival);
    GameManager::_currentBiomeIndex = 1;
    GameManager::ResetExtraHelpersRVCountdown();
    // The same configured 30 gives 30 in the biome with index 0 and 40 in the one with index 1, so
    // the index has to be set before the reset.
    EXPECT_FLOAT_EQ(GameManager::_currentExtraHelpersCountdown, 40);

    EXPECT_FALSE(GameManager::IsAnyOtherCharacterPoweringTrain(nullptr));
    EXPECT_FALSE(GameManager::IsAnyJetEnginePoweringTrain());

    auto* h = dynamic_cast<Helper*>(saved);
    h->_baseMoveSpeed = 2;
    h->WalkFastSpeed();
    // A base speed of 2 becomes 3 when walking fast. Walking normally returns to the base value,
    // so repeated switching does not add up.
    EXPECT_FLOAT_EQ(h->_pMoveSpeed(), 3);
    h->WalkNormalSpeed();
    EXPECT_FLOAT_EQ(h->_pMoveSpeed(), 2);
    h->ToggleAxeActive(true);
    // The tools exclude one another, and the jacket goes with the axe and the hammer but not with
    // the bat. Each check therefore also looks at what the step before had left on.
    EXPECT_TRUE(h->_axe->ActiveSelf() && h->_jacket->ActiveSelf() && !h->_bat->ActiveSelf());
    h->ToggleBatActive(true);
    EXPECT_TRUE(h->_bat->ActiveSelf() && !h->_jacket->ActiveSelf() && !h->_axe->ActiveSelf());
    h->ToggleHammerActive(true);
    EXPECT_TRUE(h->_hammer->ActiveSelf() && h->_jacket->ActiveSelf() && !h->_bat->ActiveSelf());
    h->DropTrapLeaves(true);
    EXPECT_TRUE(h->_leavesDropPfx->ActiveSelf());

    // The player's enemy takes one from an attack unless it is already taking damage.
    auto* enemy = SceneObject::Create("Enemy")->AddComponent<CharacterBase>();
    h->SetEnemy(enemy);
    h->OnAttack();
    EXPECT_EQ(enemy->_pHealth(), -1);
    // Opened only now, so the line it finds must come from the damage just below and not from
    // earlier in the test.
    Testing::LogCapture cap;
    h->TakeDamage(2, enemy);
    EXPECT_TRUE(cap.HasExact(Platform::LogLevel::Info, "[Helper]  Take Damage"));
    h->Kill();
    EXPECT_TRUE(h->_deathPfx->ActiveSelf());
    // The effect is taken off the helper, so it no longer depends on the helper's object staying
    // in the scene.
    EXPECT_EQ(h->_deathPfx->GetTransform()->Parent(), nullptr);
}

}  // namespace

namespace {

TEST(HelperContent, TheGameScenesAddHelperSpawnsRidersFromTheShippedTemplate) {
    // Starts before the scene is loaded, so errors during loading count against the check at the
    // end.
    Testing::LogCapture cap;
    ASSERT_NE(Platform::SceneManager::LoadScene("Game"), nullptr);
    Frame();
    GameManager::CheatAddHelperToTrain();
    GameManager::CheatAddHelperToTrain();
    // Roster is static, so it can be used here without building a HelperGame. The scene supplies
    // the manager, the train and the real template.
    const auto roster = HelperGame::Roster();
    ASSERT_EQ(roster.size(), 2u);
    for (Helper* h : roster) {
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->GetBehaviour(), B::HELPER_MOVE_ON_TRAIN);
        EXPECT_EQ(h->GetTransform()->Parent(), GameManager::_pTrain()->GetTransform());
        ASSERT_NE(h->_pAnimator(), nullptr);
        EXPECT_FALSE(h->IsShowingHelp());
        // Checks that the shipped template has its emoji bubble connected, which the hand-made
        // template of the other tests cannot show.
        EXPECT_NE(h->_emojiHelp.Get(), nullptr);
    }
    EXPECT_EQ(SaveDataFacade::GetInt("sk_hsvdc", -1), 2);
    ASSERT_NE(Platform::Resources::LoadTemplate("HelperSpawnFx"), nullptr);
    EXPECT_EQ(cap.Count(Platform::LogLevel::Error), 0u);
}

}  // namespace
