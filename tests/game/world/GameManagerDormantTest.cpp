// The game manager's features nothing in the game starts: the horde, level selection and the
// left-for-dead flag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameWorld.h"
#include "game/ftue/FtueController.h"
#include "game/train/Train.h"
#include "game/world/Tile.h"
#include "persistence/SaveDataFacade.h"
#include "support/LogCapture.h"

using Testing::RT;
using VeltoEngine::SaveData::SaveDataFacade;

namespace {

// These tests build a small world by hand, set the manager's shared static fields, call one
// feature and then step frames so that timed work can run. The horde tests follow the log lines
// starting with HOARDE, since their order shows which phase was reached. The level and cutscene
// tests read results back through the save layer as well as from the manager. The frame length
// below turns frame counts into seconds: 30 steps make one second.
constexpr double kFrame = 1.0 / 30.0;

// Appends to the manager's shared tile list and doesn't clear it, so a second call in the same
// runtime adds to the first.
void UnlockedTiles(int n) {
    for (int i = 0; i < n; ++i) {
        auto* o = Platform::SceneObject::Create("Tile" + std::to_string(i));
        Tile* t = o->AddComponent<Tile>();
        t->_isUnlocked = true;
        GameManager::_tiles.emplace_back(t);
    }
}

// Keeps the entries that begin with HOARDE, in logged order. rfind with position 0 can match at
// the very start and nowhere else, so a line with the word further in is left out.
std::vector<std::string> HordeLines(const Testing::LogCapture& cap) {
    std::vector<std::string> lines;
    for (const auto& e : cap.entries)
        if (e.text.rfind("HOARDE", 0) == 0) lines.push_back(e.text);
    return lines;
}

TEST(ZombieHorde, SizeIsTwiceTheGoldenShareOfUnlockedTilesClampedToTenAndTwenty) {
    // Twice the golden ratio is about 3.236 per tile. Three tiles give 9.7, five give 16.2 and
    // seven give 22.7, so the cases fall below the lower limit, between the limits and above the
    // upper one.
    for (auto [tiles, size] : {std::pair{3, 10}, std::pair{5, 16}, std::pair{7, 20}}) {
        SCOPED_TRACE(tiles);
        // Each case needs a fresh runtime. Otherwise the tiles would add up, and the second case
        // would count 3 + 5 = 8 tiles and reach the upper limit instead of 16.
        Testing::StopTestRuntime();
        Testing::StartTestRuntime();
        Testing::GameWorld world;
        UnlockedTiles(tiles);
        world.gm->StartZombieHoarde(10);
        EXPECT_EQ(GameManager::_pZombieHoardeSize(), size);
        EXPECT_EQ(GameManager::_pZombieHoardeLeftToKill(), size);
        EXPECT_TRUE(GameManager::_p_ZombieHoardInProgress());
        EXPECT_TRUE(GameManager::_pZombieHoardForming());
    }
}

TEST(ZombieHorde, BoardsThenFightsDownToTheLastMemberAndLogsEachStep) {
    Testing::GameWorld world;
    UnlockedTiles(3);
    // Makes this world's manager the shared instance before the static calls below, such as
    // OnZombieKilled.
    GameManager::_instance.Reset(world.gm);
    // A value of its own, so that the countdown checked at the end can be traced to this field.
    world.gm->_zombieHoardeCountdown = 120;
    Testing::LogCapture cap;
    world.gm->StartZombieHoarde(10);
    world.gm->StartZombieHoarde(10);  // one runs already: ends at once
    // Five seconds pass with nobody boarded. The log still holds the two opening lines, which
    // shows that the horde is waiting and that the second start logged nothing.
    RT().StepFrames(5 * 30, kFrame);
    EXPECT_EQ(HordeLines(cap), (std::vector<std::string>{"HOARDE START!", "HOARDE:10"}));
    // Stands in for ten real boardings. Once the count reaches the horde's size, boarding ends and
    // further zombies are blocked.
    Train::_zombiesBoardedCount = 10;
    RT().Step(kFrame);
    RT().Step(kFrame);
    EXPECT_TRUE(Train::_pIsZombieBoardingBlocked);
    // Eight kills take the count from 10 to 2, and the horde must still be running after three
    // more frames.
    for (int i = 0; i < 8; ++i) GameManager::OnZombieKilled();
    RT().StepFrames(3, kFrame);
    EXPECT_TRUE(GameManager::_p_ZombieHoardInProgress());
    // The ninth kill leaves one member, which is where the horde ends: the fight doesn't wait for
    // the count to reach zero.
    GameManager::OnZombieKilled();
    RT().StepFrames(3, kFrame);
    EXPECT_FALSE(GameManager::_p_ZombieHoardInProgress());
    EXPECT_FALSE(Train::_pIsZombieBoardingBlocked);
    EXPECT_EQ(GameManager::_currentZombieHoardeCountdown, 120.0f);
    const std::vector<std::string> lines = HordeLines(cap);
    // Two opening lines, one for the end of boarding, nine kills counting down from 9 to 1, and
    // one for the end of the fight make 13. The size is asserted first because the indexes below
    // would otherwise run past the end.
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[2], "HOARDE FINISHED BOARDING");
    EXPECT_EQ(lines[3], "HOARDE ZOMBIE KILLED:9");
    EXPECT_EQ(lines[11], "HOARDE ZOMBIE KILLED:1");
    EXPECT_EQ(lines[12], "HOARDE FINISHED FIGHTING");
    for (const auto& e : cap.entries) {
        if (e.text.rfind("HOARDE", 0) == 0) {
            EXPECT_EQ(e.level, Platform::LogLevel::Info);
        }
    }
    // A kill outside a horde counts nothing.
    GameManager::OnZombieKilled();
    // The count stays at the one member left when the horde ended, rather than dropping to 0.
    EXPECT_EQ(GameManager::_pZombieHoardeLeftToKill(), 1);
}

TEST(ZombieHorde, AShortHordeWaitsNoNegativeTimeAndMembersJoinUpToTheSize) {
    Testing::GameWorld world;
    UnlockedTiles(3);
    Testing::LogCapture cap;
    world.gm->StartZombieHoarde(1);
    // 32 frames last about 1.07 seconds, just past the 1 given to the start call.
    RT().StepFrames(32, kFrame);
    EXPECT_EQ(HordeLines(cap).size(), 2u);
    // Two joins more than the size of 10 that three tiles give; the extra two are not counted.
    for (int i = 0; i < 12; ++i) GameManager::AddToZombieHoarde();
    EXPECT_EQ(GameManager::_pCurrentZombieHoardeSize(), 10);
    // With true, the reset takes its countdown from this field. It also empties the current horde,
    // whose ten members are gone afterwards.
    world.gm->_timeBetweenZombieHoardes = 60;
    world.gm->ResetZombieHoardeRVCountdown(true);
    EXPECT_EQ(GameManager::_currentZombieHoardeCountdown, 60.0f);
    EXPECT_EQ(GameManager::_pCurrentZombieHoardeSize(), 0);
}

TEST(LevelIndex, LevelOneTakesTheFirstEntriesAndWritesTheProgressionKeys) {
    // Both orders start with a value other than 0, so an index into the list can't be mistaken for
    // the entry found there.
    GameManager::_shuffledIndexesBiomes = {3, 1, 2};
    GameManager::_shuffledIndexesTrains = {2, 1};
    // A stale stage, so that the 0 expected below must have been written by the call.
    GameManager::_currentStage = 5;
    Testing::LogCapture cap;
    GameManager::SetLevelIndex(1);
    EXPECT_EQ(GameManager::GetStage(), 0);
    EXPECT_EQ(GameManager::GetBiomeIndex(), 3);
    EXPECT_EQ(GameManager::_p_CurrentTrainIndex(), 2);
    // The fallback of -1 is no valid result, so a key that was never written fails the check.
    EXPECT_EQ(SaveDataFacade::GetInt(GlobalDefines::SK_CURRENT_STAGE, -1), 0);
    EXPECT_EQ(SaveDataFacade::GetInt(GlobalDefines::SK_CURRENT_BIOME, -1), 3);
    EXPECT_TRUE(cap.HasExact(Platform::LogLevel::Info,
                             "[GameManager] SetLevelIndex:1 StageIndex:0 _currentTrainInListIndex:0 _currentBiomeInListIndex:0"));
    // Level 5 is stage 4, past the end of both orders, so each wraps by its own length: 4 mod 3 =
    // 1 picks biome 1, and 4 mod 2 = 0 picks train 2.
    GameManager::SetLevelIndex(5);
    EXPECT_EQ(GameManager::GetBiomeIndex(), 1);
    EXPECT_EQ(GameManager::_p_CurrentTrainIndex(), 2);
}

TEST(LevelIndex, AnEmptyOrderLeavesItsIndexAndLogsTheError) {
    GameManager::_shuffledIndexesBiomes.clear();
    GameManager::_shuffledIndexesTrains = {4};
    // With no biome to pick, this earlier value has to survive the call.
    GameManager::_currentBiomeIndex = 2;
    Testing::LogCapture cap;
    GameManager::SetLevelIndex(3);
    EXPECT_EQ(GameManager::GetBiomeIndex(), 2);
    // The train order is handled apart from the biome order: with one entry, stage 2 wraps to
    // position 0 and gives 4. The stage is updated as well.
    EXPECT_EQ(GameManager::_p_CurrentTrainIndex(), 4);
    EXPECT_EQ(GameManager::GetStage(), 2);
    EXPECT_TRUE(cap.HasExact(Platform::LogLevel::Error, "[GameManager] SetLevelIndex: empty biome order"));
    EXPECT_FALSE(cap.Has(Platform::LogLevel::Error, "train order"));
}

TEST(LevelReload, ReloadingTheLevelSkipsTheFirstTimeExperienceToItsLastStage) {
    Testing::GameWorld world;
    GameManager::_instance.Reset();  // the level-change state runs inside the call
    const int before = FtueController::_stage;
    world.gm->ReloadCurrentLevel();  // no controller: nothing to skip
    EXPECT_EQ(FtueController::_stage, before);
    // Guards the test itself: if the stage were already the last one, the check after the second
    // reload would prove nothing.
    EXPECT_NE(before, FtueController::LAST_STAGE);
    EXPECT_EQ(GameManager::_pGameState(), GameManager::EGameState::LOAD_CURRENT_LEVEL);

    // The controller's presence in the runtime is the one thing that changes between the two
    // reloads.
    Platform::SceneObject::Create("FtueController")->AddComponent<FtueController>();
    world.gm->ReloadCurrentLevel();
    EXPECT_EQ(FtueController::_stage, FtueController::LAST_STAGE);
    EXPECT_EQ(SaveDataFacade::GetInt(FtueController::SAVE_KEY_STAGE, -1), FtueController::LAST_STAGE);
}

TEST(LeftForDead, TheFirstSightingIsStoredWithOneFullSave) {
    int saves = 0;
    // Counts full saves. The second sighting must not raise the count, as the flag is already set
    // by then.
    SaveDataFacade::_pOnSave() += [&] { ++saves; };
    GameManager::OnSeenLeftForDeadCutscene();
    GameManager::OnSeenLeftForDeadCutscene();
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(SaveDataFacade::GetBool(GlobalDefines::SK_SEEN_LEFT_FOR_DEAD_CUTSCENE, false));
    EXPECT_TRUE(GameManager::_pHasSeenLeftForDeadCutscene());
    // Without the camera each operation does nothing.
    Testing::GameWorld world;
    world.gm->SetLeftForDeadCameraPriority(5);
    world.gm->SetLeftForDeadFov(30, 1);
    // From here the same calls are repeated with a camera in place. Its own transform serves as
    // the target, since the test needs just some transform to compare.
    auto* camObj = Platform::SceneObject::Create("LeftForDead");
    auto* cam = camObj->AddComponent<Platform::VirtualCamera>();
    world.gm->_leftForDeadCamera.Reset(cam);
    world.gm->SetLeftForDeadCameraTarget(camObj->GetTransform());
    world.gm->SetLeftForDeadCameraPriority(5);
    world.gm->SetLeftForDeadFov(30, 1);
    // 31 frames last slightly over one second, so a change of view given a time of 1 has finished,
    // with a frame to spare for rounding.
    RT().StepFrames(31, kFrame);
    EXPECT_EQ(cam->Follow(), camObj->GetTransform());
    EXPECT_EQ(cam->Priority(), 5);
    EXPECT_NEAR(cam->Lens().fieldOfView, 30.0f, 1e-3f);
}

}  // namespace
