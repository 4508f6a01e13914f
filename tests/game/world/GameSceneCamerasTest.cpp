// The shipped scenes' cameras, overlays and debug pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/screens/ScreenGame.h"
#include "game/screens/ScreenLayerEffects.h"
#include "game/screens/ScreenLoading.h"
#include "game/screens/ScreenOverlayFadeToBlack.h"
#include "game/world/CurrencyManager.h"
#include "game/world/GameManager.h"
#include "persistence/SaveDataFacade.h"
#include "platform/Runtime.h"
#include "platform/Startup.h"
#include "platform/assets/SceneManager.h"
#include "platform/cameras/CameraBrain.h"
#include "platform/cameras/CameraNoise.h"
#include "platform/gui/Development.h"
#include "platform/gui/HeadlessGui.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Text.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"
#include "ui/screens/ScreenFacade.h"
#include "core/seams/Facades.h"

using Testing::RT;
using VeltoEngine::SaveData::SaveDataFacade;

namespace {

// These tests run the real startup and the shipped scenes instead of a hand-built world, then look
// at what the player would have on screen. Each begins by stepping frames until the manager is
// initialised. The coin tests then open the debug menu with simulated touches and follow the coins
// from the button press to the counter and the stored value. The development flag has to be set
// before startup in those tests. At 60 frames a second, the frame counts below are sixtieths of a
// second.
constexpr double kFrame = 1.0 / 60.0;

// From the first scene until the game scene has started.
void RunIntoTheGame() {
    // Startup work comes first, then scene 0. The game scene isn't loaded here: it follows by
    // itself while frames are stepped.
    Platform::Startup::RunBeforeFirstScene();
    ASSERT_NE(Platform::SceneManager::LoadScene(0), nullptr);
    // Allows up to 900 frames, or 15 seconds, and stops early once the manager is ready. The
    // instance is tested first because it doesn't exist until the game scene has loaded.
    for (int i = 0; i < 900 && !(GameManager::_instance && GameManager::_pIsInitialised()); ++i) RT().Step(kFrame);
    ASSERT_TRUE(GameManager::_pIsInitialised());
}

TEST(GameSceneCameras, TheGameStartsOnTheFrontCameraAndMovesOnBehindThePlayer) {
    // Capturing starts before the run, because the switch to FRONT is logged during startup.
    Testing::LogCapture cap;
    RunIntoTheGame();
    Platform::CameraBrain* brain = GameManager::_brain.Get();
    ASSERT_NE(brain, nullptr);
    EXPECT_EQ(brain->GetSceneObject()->Name(), "Main Camera");
    EXPECT_EQ(brain->defaultBlend.style, Platform::CameraBlendStyle::EaseInOut);
    EXPECT_EQ(brain->defaultBlend.time, 1.0f);
    GameManager* gm = GameManager::_instance.Get();
    ASSERT_EQ(gm->_cameraParams.size(), 3u);
    // The scene's camera list is expected in exactly this order; the loop pairs identifiers, names
    // and entries by position.
    const GameManager::ECamera ids[] = {GameManager::ECamera::FOLLOW, GameManager::ECamera::FRONT,
                                        GameManager::ECamera::STATION};
    const char* names[] = {GlobalDefines::CAMERA_NAME_FOLLOW, "FrontCamera", "StationCamera"};
    for (int i = 0; i < 3; ++i) {
        const GameManager::CameraParams& p = gm->_cameraParams[static_cast<std::size_t>(i)];
        EXPECT_EQ(p._camera, ids[i]);
        ASSERT_NE(p._virtualCamera.Get(), nullptr);
        EXPECT_EQ(p._virtualCamera->GetSceneObject()->Name(), names[i]);
        Platform::CameraNoise* noise = p._virtualCamera->GetComponent<Platform::CameraNoise>();
        ASSERT_NE(noise, nullptr) << names[i];
        // At rest a camera has its noise component in place with an amplitude of 0, so the picture
        // is still. The frequency stays at 1.
        EXPECT_EQ(noise->amplitudeGain, 0.0f);
        EXPECT_EQ(noise->frequencyGain, 1.0f);
    }
    EXPECT_EQ(GameManager::GetActiveCamera()->GetSceneObject()->Name(), "FrontCamera");
    EXPECT_TRUE(cap.HasExact(Platform::LogLevel::Info, "SetCameraTarget:FRONT"));
    // Four seconds are enough for the opening to hand over to the follow camera.
    RT().StepFrames(240, kFrame);
    EXPECT_TRUE(cap.HasExact(Platform::LogLevel::Info, "SetCameraTarget:FOLLOW"));
    EXPECT_EQ(GameManager::GetActiveCamera()->GetSceneObject()->Name(), GlobalDefines::CAMERA_NAME_FOLLOW);
    // A shake of the shipped cameras warns of nothing.
    GameManager::ShakeCamera(1, 0.25f, 1.5f);
    RT().StepFrames(30, kFrame);
    EXPECT_FALSE(cap.Has(Platform::LogLevel::Warning, "ShakeCamera"));
    // Covers the whole run since the capture began, startup included, not just the shake.
    EXPECT_EQ(cap.Count(Platform::LogLevel::Error), 0u);
}

TEST(GameSceneCameras, TheFirstSceneRegistersTheOverlaysHidden) {
    RunIntoTheGame();
    ScreenFacade* facade = Facades<ScreenFacade>::Instance();
    ASSERT_NE(facade, nullptr);
    ScreenOverlayFadeToBlack* fade = ScreenOverlayFadeToBlack::_pInstance();
    ASSERT_NE(fade, nullptr);
    ASSERT_NE(fade->_canvasGroup.Get(), nullptr);
    // A hidden overlay still lies over the game, so it must neither react to input nor keep
    // touches from what is underneath.
    EXPECT_FALSE(fade->_canvasGroup->Interactable());
    EXPECT_FALSE(fade->_canvasGroup->BlocksRaycasts());
    ScreenLoading* loading = ScreenLoading::_pInstance();
    ASSERT_NE(loading, nullptr);
    EXPECT_FALSE(loading->_pIsShowing());
    ASSERT_NE(loading->TARSK_SplashBackground.Get(), nullptr);
    EXPECT_FALSE(loading->TARSK_SplashBackground->ActiveSelf());
    EXPECT_EQ(loading->TARSK_CanvasGroup->Alpha(), 0.0f);
    // Lookup by name and the static instance must lead to the same object, or two callers could
    // drive different copies of one screen.
    EXPECT_EQ(facade->FindScreen("ScreenOverlayFadeToBlack"), fade);
    EXPECT_EQ(facade->FindScreen("ScreenLoading"), loading);
}

// Three fingers held past the menu's hold time open it; its "Coins" page adds 50.
void AddFiftyThroughTheDebugMenu() {
    // The three touches sit side by side at x = 0, 100 and 200, each with its own finger number.
    for (int f = 0; f < 3; ++f) Platform::InputFeed::TouchDown(f, {100.0f * static_cast<float>(f), 100.0f});
    // 80 frames are about 1.33 seconds of holding.
    RT().StepFrames(80, kFrame);
    Platform::InputFeed::ReleaseAllTouches();
    RT().StepFrames(2, kFrame);
    Platform::HeadlessGui& gui = *Platform::HeadlessGui::Current();
    ASSERT_TRUE(gui.Press("Coins"));
    // The page's own button exists once the page has been drawn, so frames must pass between the
    // two presses.
    RT().StepFrames(2, kFrame);
    ASSERT_TRUE(gui.Press("Add 50"));
}

TEST(GameSceneCameras, InADevelopmentRunAddFiftyReachesTheStoreWithTheNextSave) {
    Platform::Development::SetDevelopmentBuild(true);
    RunIntoTheGame();
    // Saving first brings the stored number up to date, so that it can serve as the starting
    // amount.
    SaveDataFacade::Save();
    const int before = Platform::PlayerPrefs::GetInt("sk_c", 0);
    // A failed ASSERT inside the helper ends the helper alone. This wrapper ends the test as well,
    // so later checks don't run on a menu that never opened.
    ASSERT_NO_FATAL_FAILURE(AddFiftyThroughTheDebugMenu());
    // Two seconds for the coins to arrive, as they are credited on landing.
    RT().StepFrames(120, kFrame);
    EXPECT_EQ(CurrencyManager::_pCoins(), before + 50);
    SaveDataFacade::Save();
    // Reopening between the save and the read makes the check rest on what was stored.
    Platform::PlayerPrefs::Reopen();
    EXPECT_EQ(Platform::PlayerPrefs::GetInt("sk_c", -1), before + 50);
}

TEST(GameSceneCameras, InADevelopmentRunAddFiftyCutShortByTheFrontCameraIsCreditedOnceAndSaved) {
    Platform::Development::SetDevelopmentBuild(true);
    RunIntoTheGame();
    // The flight needs the game screen showing and the train moving, which come later than the
    // manager's initialisation. The screen's instance is tested before it is used.
    ASSERT_TRUE(Testing::StepUntil(
        [] {
            return GameManager::_pGameState() == GameManager::EGameState::MOVE_TRAIN && ScreenGame::_pInstance() &&
                   ScreenGame::_pInstance()->_pIsShowing();
        },
        20));
    ScreenLayerEffects* effects = ScreenLayerEffects::_pInstance();
    ASSERT_NE(effects, nullptr);
    // Nothing may be in flight beforehand, or the checks on movers below would not be about these
    // fifty coins.
    ASSERT_TRUE(effects->ActiveMovers().empty());
    const int before = CurrencyManager::_pCoins();
    std::vector<int> gains;
    // Records each change separately, so the test can tell fifty single coins from one lump sum.
    CurrencyManager::_OnCoinValueChanged += [&](int delta) { gains.push_back(delta); };

    ASSERT_NO_FATAL_FAILURE(AddFiftyThroughTheDebugMenu());
    RT().StepFrames(2, kFrame);
    EXPECT_FALSE(effects->ActiveMovers().empty()) << "the coins fly to the counter";
    EXPECT_LT(CurrencyManager::_pCoins(), before + 50) << "credited on landing, not before";

    // Switching to the front camera ends the flight at once, and coins still in the air are
    // credited within this call, before another frame runs.
    GameManager::SwitchCamera(GameManager::ECamera::FRONT);
    EXPECT_TRUE(effects->ActiveMovers().empty());
    EXPECT_EQ(CurrencyManager::_pCoins(), before + 50);
    RT().StepFrames(120, kFrame);
    EXPECT_EQ(CurrencyManager::_pCoins(), before + 50) << "nothing arrives twice";
    // The parentheses build fifty ones; braces would make a list of the two numbers 50 and 1.
    // Matching it shows that each coin was paid once, including those cut short.
    EXPECT_EQ(gains, std::vector<int>(50, 1));

    SaveDataFacade::Save();
    Platform::PlayerPrefs::Reopen();
    EXPECT_EQ(Platform::PlayerPrefs::GetInt("sk_c", -1), before + 50);
    // The counter on screen must agree with the stored amount, even though the coins never
    // finished flying to it.
    EXPECT_EQ(ScreenGame::_pInstance()->_coinAmount->GetText(), std::to_string(before + 50));
}

}  // namespace
