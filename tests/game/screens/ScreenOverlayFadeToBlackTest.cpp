/*
 * Exercises the black overlay that covers the HUD, checking its alpha together with the screen
 * flow it opens and closes. The fixture builds a facade with the HUD showing as the single flow,
 * so a count of two means that the overlay is up. Time moves in tenths of a second, against fades
 * that last one second. A fade-in ends by closing the overlay's flow, while black and a finished
 * fade-out leave it open. The last test reaches the overlay through the game HUD instead of
 * calling it directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/screens/ScreenGame.h"
#include "game/screens/ScreenOverlayFadeToBlack.h"
#include "game/world/GameManager.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "support/TestRuntime.h"
#include "ui/screens/ScreenFacade.h"
#include "ui/screens/ScreenFlow.h"
#include "ui/screens/ScreenTestSupport.h"

using Testing::RT;

namespace {

constexpr double kFrame = 0.1;

// A facade showing a HUD, with the overlay registered beside it and the level away from home.
struct FadeF : ::testing::Test {
    void SetUp() override {
        // Index 0 counts as home, where CreateFadeInIfNeeded does nothing, so each test starts
        // from another biome.
        GameManager::_currentBiomeIndex = 1;
        root = Platform::SceneObject::Create("ScreenFacade");
        facade = root->AddComponent<ScreenFacade>();
        hud = ScreenTesting::MakeScreen("ScreenHUD", log, root);
        Platform::SceneObject* o = Platform::SceneObject::Create("ScreenOverlayFadeToBlack");
        o->GetTransform()->SetParent(root->GetTransform(), false);
        group = o->AddComponent<Platform::CanvasGroup>();
        overlay = o->AddComponent<ScreenOverlayFadeToBlack>();
        overlay->_canvasGroup.Reset(group);
        overlay->_pDepth(50);
        o->SetActive(false);
        RT().Step(kFrame);
        facade->ShowScreen(hud, false, true);
    }
    std::size_t Flows() const { return facade->_pActiveScreenFlows().size(); }
    void Frames(int n) { RT().StepFrames(n, kFrame); }

    ScreenTesting::Log log = std::make_shared<std::vector<std::string>>();
    Platform::SceneObject* root = nullptr;
    ScreenFacade* facade = nullptr;
    ScreenTesting::RecordingScreen* hud = nullptr;
    Platform::CanvasGroup* group = nullptr;
    ScreenOverlayFadeToBlack* overlay = nullptr;
};

}  // namespace

TEST_F(FadeF, CreateFadeInIfNeededByWhereAndHowTheOverlayStands) {
    // At home: nothing.
    GameManager::_currentBiomeIndex = 0;
    overlay->CreateFadeInIfNeeded();
    EXPECT_FALSE(overlay->_pIsShowing());
    EXPECT_EQ(Flows(), 1u);
    GameManager::_currentBiomeIndex = 2;

    // Hidden: shown clear and left showing.
    group->SetAlpha(0.6f);
    // The alpha of 0.6 set beforehand makes the later 0 proof that showing cleared it.
    overlay->CreateFadeInIfNeeded();
    EXPECT_TRUE(overlay->_pIsShowing());
    EXPECT_EQ(group->Alpha(), 0.0f);
    EXPECT_EQ(Flows(), 2u);
    EXPECT_EQ(facade->_pCurrentLocation(), "ScreenHUD.ScreenOverlayFadeToBlack");
    // Two seconds, twice a fade's length, so a fade started by mistake would have ended the flow
    // by now.
    Frames(20);
    EXPECT_TRUE(overlay->_pIsShowing());
    EXPECT_FALSE(overlay->_pIsFading());

    // Showing and partly opaque: unchanged.
    group->SetAlpha(0.5f);
    overlay->CreateFadeInIfNeeded();
    Frames(20);
    EXPECT_EQ(group->Alpha(), 0.5f);
    EXPECT_TRUE(overlay->_pIsShowing());

    // Showing black: faded out over a second, then its flow ends.
    group->SetAlpha(1.0f);
    overlay->CreateFadeInIfNeeded();
    Frames(5);
    EXPECT_GT(group->Alpha(), 0.0f);
    EXPECT_LT(group->Alpha(), 1.0f);
    EXPECT_TRUE(overlay->_pIsShowing());
    // Eleven frames in all, 1.1 s: the extra frame keeps rounding in the summed steps from leaving
    // the fade just short of its end.
    Frames(6);
    EXPECT_EQ(group->Alpha(), 0.0f);
    EXPECT_EQ(Flows(), 1u);
    EXPECT_EQ(facade->_pCurrentScreen(), hud);
}

TEST_F(FadeF, FadeInEndsTheFlowOnceAfterASecondAlsoWhenStartedDuringAnother) {
    int ended = 0;
    overlay->FadeIn();
    EXPECT_EQ(group->Alpha(), 1.0f);
    EXPECT_EQ(Flows(), 2u);
    ScreenFlow* flow = overlay->_pScreenFlow();
    ASSERT_NE(flow, nullptr);
    Frames(4);
    // A second fade takes over: black again, one more second, one end.
    overlay->FadeIn();
    EXPECT_EQ(group->Alpha(), 1.0f);
    EXPECT_EQ(Flows(), 2u);
    // Counts returns to the HUD alone from here on, so two fades that both ended the flow would
    // give more than one.
    facade->_pOnCurrentLocationChanged().Add([&] {
        if (facade->_pCurrentLocation() == "ScreenHUD") ++ended;
    });
    // This is 1.3 s after the first fade began and 0.9 s after the second. Had the first kept
    // running, it would have closed the overlay 0.6 s into the second.
    Frames(9);
    EXPECT_TRUE(overlay->_pIsShowing());
    EXPECT_GT(group->Alpha(), 0.0f);
    Frames(2);
    EXPECT_EQ(group->Alpha(), 0.0f);
    EXPECT_FALSE(overlay->_pIsShowing());
    EXPECT_EQ(Flows(), 1u);
    EXPECT_EQ(ended, 1);
    // Another popup now in the pool's flow is not ended by anything left over.
    ScreenTesting::RecordingScreen* popup = ScreenTesting::MakeScreen("Popup", log, root);
    RT().Step(kFrame);
    facade->ShowPopupOverlay(popup);
    // Two seconds are enough for a leftover fade to finish and end the wrong flow.
    Frames(20);
    EXPECT_TRUE(popup->_pIsShowing());
}

TEST_F(FadeF, SetBlackAndFadeOutStayShowingAndNothingHappensWithoutAGroup) {
    overlay->FadeOut();
    EXPECT_EQ(group->Alpha(), 0.0f);
    Frames(5);
    overlay->SetBlack();
    EXPECT_EQ(group->Alpha(), 1.0f);
    Frames(20);
    EXPECT_EQ(group->Alpha(), 1.0f);  // the fade-out was stopped, not completed later
    EXPECT_TRUE(overlay->_pIsShowing());
    overlay->FadeOut();
    // A fade-out that runs its full second ends black and still showing, unlike a fade-in, so the
    // test has to end the flow itself.
    Frames(11);
    EXPECT_EQ(group->Alpha(), 1.0f);
    EXPECT_TRUE(overlay->_pIsShowing());
    EXPECT_EQ(Flows(), 2u);
    overlay->EndFlow();

    overlay->_canvasGroup.Reset();
    // The overlay has lost its reference but the test still holds the group. 0.3 is neither of the
    // values 0 and 1 that these calls set at their start, so a single write would show.
    group->SetAlpha(0.3f);
    overlay->FadeIn();
    overlay->FadeOut();
    overlay->SetBlack();
    overlay->CreateFadeInIfNeeded();
    EXPECT_FALSE(overlay->_pIsShowing());
    EXPECT_EQ(group->Alpha(), 0.3f);
}

TEST_F(FadeF, TheHudSwitchingItsContentOnPreparesTheFadeIn) {
    // ToggleContent gets no pointer to the overlay, so the overlay is registered before the HUD
    // needs it.
    overlay->RegisterScreen();
    Platform::SceneObject* o = Platform::SceneObject::Create("ScreenGame");
    auto* game = o->AddComponent<ScreenGame>();
    Platform::SceneObject* content = Platform::SceneObject::Create("Content");
    content->GetTransform()->SetParent(o->GetTransform(), false);
    game->_content.Reset(content);
    group->SetAlpha(1.0f);
    game->ToggleContent(false);
    EXPECT_FALSE(content->ActiveSelf());
    EXPECT_FALSE(overlay->_pIsShowing());
    // The overlay is hidden with alpha 1 here, so this takes the hidden case of
    // CreateFadeInIfNeeded: shown clear at once, not faded from black.
    game->ToggleContent(true);
    EXPECT_TRUE(content->ActiveSelf());
    EXPECT_TRUE(overlay->_pIsShowing());
    EXPECT_EQ(group->Alpha(), 0.0f);
}
