/*
 * Loads the shipped first scene and walks from start-up to a closed ad by way of the facade's page
 * on the development GUI. The test adds no ad objects by hand, so it checks the scene's own
 * wiring. Each stage relies on the one before, and frames are stepped after each input so the GUI
 * can draw what comes next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdFacade.h"
#include "ads/FakeAds.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/assets/SceneManager.h"
#include "platform/device/Device.h"
#include "platform/gui/Development.h"
#include "platform/gui/HeadlessGui.h"
#include "platform/input/Input.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"
#include "ui/input/QGUIInputBlocker.h"

namespace {

using Platform::LogLevel;
using Testing::RT;

bool HasButton(const std::string& text) {
    return !Platform::HeadlessGui::Current()->LastPass().Find(Platform::GuiControlKind::Button, text).empty();
}

// The shipped first scene in a development run: the simulated system leads the main systems,
// the adapters are switched off, and the facade's page puts a simulated interstitial on screen.
TEST(FirstSceneAds, TheFacadePagePutsTheSimulatedInterstitialOnScreen) {
    // Set before the scene loads, so that start-up already runs as a development build.
    Platform::Development::SetDevelopmentBuild(true);
    Platform::Screen::SetResolution(1000, 1536);
    Testing::LogCapture cap;
    ASSERT_NE(Platform::SceneManager::LoadScene(0), nullptr);
    RT().StepFrames(90, 1.0 / 60.0);  // start-up, and the second the placements take to load
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[AdFacade] Active system count: 2"));
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[AdFacade] Main system count: 2"));
    auto* facade = VeltoEngine::Ads::AdFacade::_pInstance();
    ASSERT_NE(facade, nullptr);
    ASSERT_TRUE(facade->_pIsInitialized());
    Platform::SceneObject* adObject = facade->GetSceneObject();
    for (const char* adapter :
         {"IronSource", "AppLovin", "AdinCube", "TapDaq", "FacebookAudienceNetwork", "Tapjoy", "QuorinAds"}) {
        Platform::Transform* child = adObject->GetTransform()->Find(adapter);
        ASSERT_NE(child, nullptr) << adapter;
        EXPECT_FALSE(child->GetSceneObject()->ActiveSelf()) << adapter;
    }
    ASSERT_NE(VeltoEngine::Ads::FakeAds::_pInstance(), nullptr);
    EXPECT_TRUE(facade->IsPlacementReady("Interstitial"));

    // Three fingers held for 80 frames, about 1.33 s, then lifted, bring up the pages that the
    // presses below go through.
    for (int f = 0; f < 3; ++f) Platform::InputFeed::TouchDown(f, {100.0f * f, 100.0f});
    RT().StepFrames(80, 1.0 / 60.0);
    Platform::InputFeed::ReleaseAllTouches();
    RT().StepFrames(2, 1.0 / 60.0);
    auto* gui = Platform::HeadlessGui::Current();
    // Each press leads to the page that holds the next button. The last caption carries the state,
    // so the press fails unless the placement is ready.
    for (const char* press : {"AdFacade", "Placements", "Interstitial: Ready"}) {
        ASSERT_TRUE(gui->Press(press)) << press;
        RT().StepFrames(2, 1.0 / 60.0);
    }
    EXPECT_TRUE(HasButton("interstitial: 3"));
    EXPECT_TRUE(VeltoEngine::QGUIInputBlocker::_pIsInputBlocked());
    EXPECT_TRUE(facade->_pIsShowingFullScreenAd());
    // 120 frames are two seconds, after which the caption has lost its number and a press closes
    // the ad.
    RT().StepFrames(120, 1.0 / 60.0);
    ASSERT_TRUE(HasButton("interstitial"));
    ASSERT_TRUE(gui->Press("interstitial"));
    RT().StepFrames(2, 1.0 / 60.0);
    EXPECT_FALSE(HasButton("interstitial"));
    EXPECT_FALSE(VeltoEngine::QGUIInputBlocker::_pIsInputBlocked());
    EXPECT_FALSE(facade->_pIsShowingFullScreenAd());
    EXPECT_EQ(cap.Count(LogLevel::Error), 0u);
}

}  // namespace
