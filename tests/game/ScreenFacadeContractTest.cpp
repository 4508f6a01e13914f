// What the game relies on from the screen facade and the UI input blocker.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/seams/BooleanStateRequests.h"
#include "core/seams/Facades.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/ui/UiEventDispatcher.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"
#include "ui/input/QGUIInputBlocker.h"
#include "ui/screens/ScreenFacade.h"
#include "ui/screens/ScreenTestSupport.h"

using Platform::LogLevel;
using ScreenTesting::MakeScreen;
using ScreenTesting::RecordingScreen;
using Strings = std::vector<std::string>;
using VeltoEngine::QGUIInputBlocker;

namespace {

void Frame() { Testing::RT().Step(1.0 / 60.0); }

// Each test gets a fresh facade on its own root object. The screens are made under that same root
// and share one log.
struct GameScreenFacade : ::testing::Test {
    void SetUp() override {
        root = Platform::SceneObject::Create("ScreenFacade");
        root->AddComponent<ScreenFacade>();
    }
    RecordingScreen* Screen(const std::string& name, int depth) {
        RecordingScreen* s = MakeScreen(name, log, root);
        s->_pDepth(depth);
        return s;
    }
    ScreenTesting::Log log = std::make_shared<Strings>();
    Platform::SceneObject* root = nullptr;
};

TEST_F(GameScreenFacade, MainFlowAndAFourthPopupThatFailsWithoutCallbacks) {
    RecordingScreen* hud = Screen("ScreenHUD", 0);
    std::vector<RecordingScreen*> popups;
    // The popups get distinct depths from 10 to 13, apart from the HUD's 0.
    for (int i = 0; i < 4; ++i) popups.push_back(Screen("Popup" + std::to_string(i), 10 + i));
    // A frame passes before the facade is looked up; the assert below ends the test if the slot is
    // still empty.
    Frame();
    ScreenFacade* screens = Facades<ScreenFacade>::Instance();
    ASSERT_NE(screens, nullptr);
    bool hudShown = false;
    // The callback runs inside the call, as the check right after it shows; no frame is needed for
    // this screen.
    screens->ShowScreen(hud, false, true, [&] { hudShown = true; });
    EXPECT_TRUE(hudShown);
    EXPECT_EQ(screens->_pMainScreenFlow()->_pCurrentScreen(), hud);

    // The shop, a helper popup and the fade overlay can be up at once.
    int shown = 0, ended = 0;
    // Each popup runs in a flow of its own, so a new one does not end those already up: shown
    // reaches 3 while ended stays 0.
    for (int i = 0; i < 3; ++i) screens->ShowPopupOverlay(popups[i], [&] { ++shown; }, [&] { ++ended; });
    EXPECT_EQ(shown, 3);
    Testing::LogCapture cap;
    // With three popups up there is no flow left. Neither callback runs, so a caller that waits
    // for the end of its popup would wait for good. The log and _pIsShowing are the ways to
    // notice.
    screens->ShowPopupOverlay(popups[3], [&] { ++shown; }, [&] { ++ended; });
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "ScreenFacade: ShowScreenInNewFlow: Failed to create new flow"));
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(popups[3]->_pIsShowing());
}

TEST(GameInputBlocker, LogsItsFlagAndSwitchesTheDispatcherOffAndOn) {
    auto* dispatcher = Platform::SceneObject::Create("EventSystem")->AddComponent<Platform::UiEventDispatcher>();
    // The context names who asks. The same object goes into both requests, which pairs the release
    // with the block.
    auto shop = std::make_shared<BooleanStateRequests::Context>("Shop");
    Testing::LogCapture cap;
    QGUIInputBlocker::RequestInputBlocked(true, shop, 3);
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[QGUIInputBlocker] RequestInputBlocked: True from: Shop, priority: 3"));
    EXPECT_FALSE(dispatcher->Enabled());
    // The first argument false withdraws the request. Shop's was the only one, so the dispatcher
    // is enabled again within the call.
    QGUIInputBlocker::RequestInputBlocked(false, shop, 3);
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[QGUIInputBlocker] RequestInputBlocked: False from: Shop, priority: 3"));
    EXPECT_TRUE(dispatcher->Enabled());
}

}  // namespace
