// What the game's screens rely on from screen bases and flows. The screen facade's pool of
// popup flows is pinned where the facade lives.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/Runtime.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"
#include "ui/screens/ScreenBase.h"
#include "ui/screens/ScreenFlow.h"
#include "ui/screens/ScreenTestSupport.h"

using Platform::LogLevel;
using ScreenTesting::AddTweener;
using ScreenTesting::MakeScreen;
using ScreenTesting::RecordingScreen;
using Strings = std::vector<std::string>;

namespace {

void Frame() { Testing::RT().Step(1.0 / 60.0); }

struct GameScreens : ::testing::Test {
    ScreenTesting::Log log = std::make_shared<Strings>();
    ScreenFlow mainFlow;
};

// Follows one screen through a whole show and exit, with a tween at each end that the test
// finishes by hand, so the states in between can be checked.
TEST_F(GameScreens, IsShowingRunsFromTheShowUntilTheExitCompletes) {
    RecordingScreen* shop = MakeScreen("ShopScreen", log);
    ScreenTesting::TestTweener* tween = AddTweener(shop, true, true, true);
    bool shown = false;
    mainFlow.ShowScreen(shop, false, true, [&] { shown = true; });
    EXPECT_TRUE(shop->_pIsShowing());
    // Clearing the flag ends the entrance tween. The flow learns of it in the frames that follow,
    // and the show callback is checked after two of them.
    tween->tweeningIn = false;
    Frame();
    Frame();
    EXPECT_TRUE(shown);
    EXPECT_EQ(mainFlow._pCurrentScreen(), shop);

    int exits = 0;
    // This event fires as the exit begins: exits is 1 right after EndFlow, while the callback
    // given to EndFlow waits for the tween.
    shop->_pOnExitScreen.Add([&] { ++exits; });
    bool ended = false;
    shop->EndFlow([&] { ended = true; });
    EXPECT_EQ(exits, 1);
    // The exit tween still runs: the screen counts as showing until it completes.
    EXPECT_TRUE(shop->_pIsShowing());
    tween->tweeningOut = false;
    // Leaves as soon as the callback has run and gives up after four frames, so a stuck exit fails
    // the check below.
    for (int i = 0; i < 4 && !ended; ++i) Frame();
    EXPECT_TRUE(ended);
    EXPECT_FALSE(shop->_pIsShowing());
    EXPECT_EQ(std::count(log->begin(), log->end(), "ShopScreen:exitComplete"), 1);
}

// EndFlow needs the flow the screen is shown in. Without one it logs and leaves: the callback is
// not called and no exit event fires, so work chained on either does not happen.
TEST_F(GameScreens, EndFlowOnAScreenNeverShownOnlyLogs) {
    RecordingScreen* popup = MakeScreen("HelperPopup", log);
    Testing::LogCapture cap;
    bool called = false;
    int exits = 0;
    popup->_pOnExitScreen.Add([&] { ++exits; });
    popup->EndFlow([&] { called = true; });
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "HelperPopup: EndFlow: Null _screenFlowForNavigateEndFlow"));
    EXPECT_FALSE(called);
    EXPECT_EQ(exits, 0);
}

TEST_F(GameScreens, ALayerAddedToAShowingScreenShowsAtOnce) {
    RecordingScreen* hud = MakeScreen("GameHud", log);
    RecordingScreen* coins = MakeScreen("CoinsLayer", log);
    mainFlow.ShowScreen(hud, false, true);
    // The layer shows at once because its host is already showing, so that is made sure of first.
    ASSERT_TRUE(hud->_pIsShowing());
    hud->AddLayer(coins);
    // Adding the same layer again changes nothing: the host still has one. The layer also takes
    // over the host's flow, as the check of _pScreenFlow shows.
    hud->AddLayer(coins);
    EXPECT_TRUE(coins->_pIsShowing());
    EXPECT_EQ(coins->_pScreenFlow(), &mainFlow);
    EXPECT_EQ(hud->_pLayers()->size(), 1u);
}

// The instance is kept for the type, not for each object. Both screens here are RecordingScreens
// and so compete for one slot, where the last to register wins.
TEST_F(GameScreens, EachScreenTypeIsReachedThroughItsInstance) {
    RecordingScreen* first = MakeScreen("First", log);
    first->RegisterScreen();
    EXPECT_EQ(RecordingScreen::_pInstance(), first);
    // The game scene holds one of each; a second registration replaces the first.
    RecordingScreen* second = MakeScreen("Second", log);
    second->RegisterScreen();
    EXPECT_EQ(RecordingScreen::_pInstance(), second);
}

}  // namespace
