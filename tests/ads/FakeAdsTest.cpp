/*
 * Drives the simulated ads through the facade, from start-up to the result a show delivers, and
 * checks what a player would see. SetUpFake builds the scene, Ready loads a placement, a show puts
 * a button on the GUI, and the effect of a press on it is looked for after a further step. The
 * tests move time themselves: a plain step is a quarter of a second, so counts of steps stand for
 * exact times.
 */
#include <string>
#include <vector>

#include "AdFacadeTestSupport.h"
#include "ads/FakeAds.h"
#include "platform/Time.h"
#include "platform/device/Device.h"
#include "platform/gui/HeadlessGui.h"
#include "platform/ui/UiEventDispatcher.h"
#include "support/LogCapture.h"
#include "ui/input/QGUIInputBlocker.h"

namespace {

using Platform::LogLevel;
using VeltoEngine::QGUIInputBlocker;
using VeltoEngine::Ads::AdSystem_FakeAds;
using VeltoEngine::Ads::FakeAds;

// The facade with the simulated system as its one main system, a UI event dispatcher to block,
// and a recording GUI.
class FakeAdsTest : public Testing::AdFacadeTest {
protected:
    // The fake's settings are made before StartUp, because the facade settles there which systems
    // stay active. The fixed 800 by 600 screen is what the button rectangles are checked against,
    // and Build(false) leaves the scripted system out so the fake is the sole one.
    void SetUpFake(bool onDevice = true) {
        Platform::Screen::SetResolution(800, 600);
        dispatcher = Platform::SceneObject::Create("EventSystem")->AddComponent<Platform::UiEventDispatcher>();
        Build(false);
        fakeObject = Child("FakeAds");
        fake = fakeObject->AddComponent<FakeAds>();
        fake->_adPrepareTime = 1.0f;
        system = fakeObject->AddComponent<AdSystem_FakeAds>();
        system->_fakeAdsOnDevice = onDevice;
        facade->_mainAdSystems.push_back(fakeObject);
        StartUp();
    }
    Platform::HeadlessGui& Gui() { return *Platform::HeadlessGui::Current(); }
    // Texts of the buttons the last GUI pass drew.
    std::vector<std::string> Buttons() {
        std::vector<std::string> out;
        for (const auto* c : Gui().LastPass().Find(Platform::GuiControlKind::Button)) out.push_back(c->text);
        return out;
    }
    // Both halves must hold, so a false answer does not prove that both were released; that is why
    // one test checks the dispatcher on its own as well.
    bool Blocked() const { return QGUIInputBlocker::_pIsInputBlocked() && !dispatcher->Enabled(); }
    void Ready(const std::string& placement) {
        facade->PreparePlacement(placement);
        Steps(5);  // a little over the second it takes to load
    }

    Platform::UiEventDispatcher* dispatcher = nullptr;
    Platform::SceneObject* fakeObject = nullptr;
    FakeAds* fake = nullptr;
    AdSystem_FakeAds* system = nullptr;
};

// The countdown runs in real time, at time scale 0 too; presses count only once it is over.
TEST_F(FakeAdsTest, InterstitialCountsDownThenAPressCompletesIt) {
    SetUpFake();
    Ready("I");
    ASSERT_TRUE(facade->IsPlacementReady("I"));
    Platform::Time::SetTimeScale(0.0f);
    ASSERT_TRUE(facade->ShowPlacement("I", Recorder()));
    EXPECT_FALSE(Blocked());
    std::vector<std::string> captions;
    for (int frame = 1; frame <= 16; ++frame) {
        Step(0.125);
        EXPECT_TRUE(Blocked()) << frame;
        const std::vector<std::string> buttons = Buttons();
        ASSERT_EQ(buttons.size(), 1u);
        captions.push_back(buttons[0]);
        if (frame == 8) {
            ASSERT_TRUE(Gui().Press(buttons[0]));  // early: does nothing
        }
    }
    // At 0.125 s a frame, the caption changes at frame 4 (0.5 s), frame 12 (1.5 s) and frame 16
    // (2.0 s), where the number goes. The number is therefore not the seconds left: "3" is gone
    // after half a second.
    std::vector<std::string> expected;
    for (int i = 0; i < 3; ++i) expected.push_back("interstitial: 3");
    for (int i = 0; i < 8; ++i) expected.push_back("interstitial: 2");
    for (int i = 0; i < 4; ++i) expected.push_back("interstitial: 1");
    expected.push_back("interstitial");
    EXPECT_EQ(captions, expected);
    EXPECT_TRUE(fake->_pInterstitialShowing());
    EXPECT_TRUE(facade->IsPlacementShowing("I"));
    EXPECT_TRUE(results.empty());

    const auto* button = Gui().LastPass().Find(Platform::GuiControlKind::Button)[0];
    EXPECT_EQ(button->rect.width, 800.0f);
    EXPECT_EQ(button->rect.height, 600.0f);
    EXPECT_EQ(button->fontSize, 30);
    ASSERT_TRUE(Gui().Press("interstitial"));
    Step(0.125);
    EXPECT_EQ(results, std::vector<EAdResult>{EAdResult::OK_COMPLETED});
    EXPECT_FALSE(Blocked());
    EXPECT_TRUE(dispatcher->Enabled());
    EXPECT_FALSE(facade->_pIsShowingFullScreenAd());
    EXPECT_TRUE(fake->_pInterstitialReady());
    Step(0.125);
    EXPECT_TRUE(Buttons().empty());
}

// The facade's time-out stops once the ad is on screen: a person may look at it as long as they like.
TEST_F(FakeAdsTest, APressAfterTheFacadeTimeOutStillCompletes) {
    SetUpFake();
    Ready("I");
    Testing::LogCapture cap;
    ASSERT_TRUE(facade->ShowPlacement("I", Recorder()));
    // Eight seconds is beyond the 5 s full-screen time-out in the fixture's settings.
    Steps(32);  // 8 s
    EXPECT_TRUE(results.empty());
    ASSERT_TRUE(Gui().Press("interstitial"));
    Step();
    EXPECT_EQ(results, std::vector<EAdResult>{EAdResult::OK_COMPLETED});
    EXPECT_EQ(cap.Count(LogLevel::Error), 0u);
}

TEST_F(FakeAdsTest, RewardVideoAlwaysCountsAsWatched) {
    SetUpFake();
    Ready("R");
    ASSERT_TRUE(facade->ShowPlacement("R", Recorder()));
    // Nine steps make 2.25 s, enough for the caption to lose its number.
    Steps(9);
    EXPECT_EQ(Buttons(), std::vector<std::string>{"rewardVideo"});
    ASSERT_TRUE(Gui().Press("rewardVideo"));
    Step();
    EXPECT_EQ(results, std::vector<EAdResult>{EAdResult::OK_COMPLETED});
    EXPECT_FALSE(Blocked());
}

// Paused during the ad and back without a close: the missing close becomes an error after the
// fallback time in real time, at time scale 0 too. The later press reports nothing further.
TEST_F(FakeAdsTest, RewardVideoPausedAndResumedWithoutACloseEndsInAnError) {
    SetUpFake();
    Ready("R");
    ASSERT_TRUE(facade->ShowPlacement("R", Recorder()));
    // One step puts the ad on screen, so that the pause falls while it is showing.
    Step();
    ASSERT_TRUE(fake->_pRewardVideoShowing());
    Rt().SetPaused(true);
    Rt().SetPaused(false);
    Platform::Time::SetTimeScale(0.0f);
    // Three steps reach 0.75 s with nothing reported; the fourth reaches 1.0 s and brings the
    // error.
    Steps(3);
    EXPECT_TRUE(results.empty());
    Step();
    EXPECT_EQ(results, std::vector<EAdResult>{EAdResult::ERROR_UNKNOWN});
    EXPECT_FALSE(facade->_pIsShowingFullScreenAd());
    // The facade is done with the show, but the simulated ad is still on screen. Two more seconds
    // let its countdown run out, and the press then closes it and leaves input free without adding
    // a second result.
    Steps(8);
    ASSERT_TRUE(Gui().Press("rewardVideo"));
    Steps(2);
    EXPECT_EQ(results, std::vector<EAdResult>{EAdResult::ERROR_UNKNOWN});
    EXPECT_FALSE(Blocked());
}

// A show before the banner has loaded waits for it; only the banner can be clicked.
TEST_F(FakeAdsTest, BannerPressedThenHiddenReportsTheClick) {
    SetUpFake();
    ASSERT_TRUE(facade->ShowPlacement("B", Recorder()));
    // After 0.25 s the banner is still loading; after five steps, 1.25 s, it is drawn without
    // another show call.
    Step();
    EXPECT_TRUE(Buttons().empty());
    Steps(4);
    ASSERT_EQ(Buttons(), std::vector<std::string>{"BANNER AD"});
    const auto* button = Gui().LastPass().Find(Platform::GuiControlKind::Button)[0];
    EXPECT_EQ(button->rect.y, 600.0f - 64.0f);
    EXPECT_EQ(button->rect.width, 800.0f);
    EXPECT_FALSE(Blocked());
    ASSERT_TRUE(Gui().Press("BANNER AD"));
    // The click is held back until the banner is hidden, and HideBanner delivers it within the
    // call.
    Step();
    EXPECT_TRUE(results.empty());
    facade->HideBanner("B");
    EXPECT_EQ(results, std::vector<EAdResult>{EAdResult::OK_CLICKED});
    Step();
    EXPECT_TRUE(Buttons().empty());
}

TEST_F(FakeAdsTest, AnOfferwallHasNoControllerSoTheFacadeAnswersAnError) {
    SetUpFake();
    Testing::LogCapture cap;
    // Supported does not mean showable: the placement is not ready, and the show fails, returning
    // false and still calling back with the error.
    EXPECT_TRUE(facade->IsPlacementSupported("O"));
    EXPECT_FALSE(facade->IsPlacementReady("O"));
    EXPECT_FALSE(facade->ShowPlacement("O", Recorder()));
    EXPECT_EQ(results, std::vector<EAdResult>{EAdResult::ERROR_UNKNOWN});
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[AdSystemBase] ShowAd: No controller for OFFERWALL"));
}

TEST_F(FakeAdsTest, OffTheSystemStaysOutAndItsObjectIsDeactivated) {
    // Created before SetUpFake, which runs the start-up whose count line is checked.
    Testing::LogCapture cap;
    SetUpFake(false);
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[AdFacade] Active system count: 0"));
    EXPECT_FALSE(fakeObject->ActiveSelf());
    EXPECT_FALSE(facade->ShowPlacement("I", Recorder()));
    EXPECT_EQ(results, std::vector<EAdResult>{EAdResult::ERROR_NO_AD});
}

TEST_F(FakeAdsTest, ASecondInstanceRemovesItselfAndASecondFullScreenAdIsDropped) {
    SetUpFake();
    Testing::LogCapture cap;
    // The Ref reads null once its object is gone, so it can still be asked after the second
    // instance has removed its object.
    Platform::Ref<Platform::SceneObject> other(Platform::SceneObject::Create("Other"));
    other->AddComponent<FakeAds>();
    Step();
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[FakeAds] Instance already exists"));
    EXPECT_EQ(FakeAds::_pInstance(), fake);
    EXPECT_EQ(other.Get(), nullptr);

    int opened = 0, closed = 0;
    // The second pair would add 10, so final values of 1 show that neither of its callbacks ran,
    // not even at the end.
    fake->BeginFullScreenAdGUI("first", [&] { ++opened; }, [&] { ++closed; });
    fake->BeginFullScreenAdGUI("second", [&] { opened += 10; }, [&] { closed += 10; });
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[FakeAds] BeginFullScreenAdGUI: Already showing full screen ad"));
    Step();
    EXPECT_EQ(opened, 1);
    fake->EndFullScreenAdGUI();
    EXPECT_EQ(closed, 1);
}

}  // namespace
