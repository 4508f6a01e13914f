// The screens the first scene loads, as the game meets them once the game scene runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/seams/Facades.h"
#include "game/ftue/FtueController.h"
#include "game/screens/ScreenGame.h"
#include "game/screens/ScreenOverlayAssignHelper.h"
#include "game/screens/ScreenLayerEffects.h"
#include "game/screens/ScreenLayerPlayerControl.h"
#include "game/screens/ScreenLayerUIEffects.h"
#include "game/screens/UIFromToMover.h"
#include "game/train/Furnace.h"
#include "game/train/ScreenOverlayPurchaseCarriage.h"
#include "game/train/Train.h"
#include "game/world/GameManager.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Startup.h"
#include "platform/assets/SceneManager.h"
#include "platform/device/Device.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"
#include "ui/screens/ScreenFacade.h"

namespace {

// Runs the first scene until the game scene has started and its HUD shows.
void RunToTheGame() {
    Platform::Startup::RunBeforeFirstScene();
    ASSERT_NE(Platform::SceneManager::LoadScene(0), nullptr);
    // Gives up after 900 frames, 15 s of game time, without failing. An ASSERT in this helper also
    // returns from the helper alone, so callers check the instances they need for null.
    for (int i = 0; i < 900 && !(ScreenGame::_pInstance() && ScreenGame::_pInstance()->_pIsShowing()); ++i)
        Testing::RT().Step(1.0 / 60.0);
}

TEST(ShippedScreens, TheFirstSceneLoadsEveryScreenHiddenAndTheGameShowsOnlyTheHud) {
    // Capturing starts before the scene loads, so the error count at the end covers loading and
    // startup as well as the checks.
    Testing::LogCapture log;
    RunToTheGame();
    ScreenFacade* facade = Facades<ScreenFacade>::Instance();
    ASSERT_NE(facade, nullptr);
    ScreenGame* hud = ScreenGame::_pInstance();
    ScreenLayerEffects* effects = ScreenLayerEffects::_pInstance();
    ScreenOverlayPurchaseCarriage* shop = ScreenOverlayPurchaseCarriage::_pInstance();
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(effects, nullptr);
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(ScreenLayerPlayerControl::_pInstance(), nullptr);
    ASSERT_NE(ScreenLayerUIEffects::_pInstance(), nullptr);
    // The instances above exist on their own; this checks that the facade can also find each
    // screen by its name.
    for (const char* name : {"ScreenGame", "ScreenLayerEffects", "ScreenLayerPlayerControl", "ScreenLayerUIEffects",
                             "ScreenOverlayPurchaseCarriage"})
        EXPECT_NE(facade->FindScreen(name), nullptr) << name;

    EXPECT_TRUE(hud->_pIsShowing());
    EXPECT_TRUE(effects->_pIsShowing());  // a layer of the HUD
    EXPECT_FALSE(shop->_pIsShowing());
    EXPECT_FALSE(ScreenLayerUIEffects::_pInstance()->_pIsShowing());

    // The HUD and its effects layer sit on the screen-space overlay, where positions are pixels.
    Platform::Canvas* secondary = facade->_pSecondaryCanvas();
    ASSERT_NE(secondary, nullptr);
    EXPECT_EQ(secondary->GetRenderMode(), Platform::Canvas::RenderMode::ScreenSpaceOverlay);
    // Being parented directly to the canvas matters for the effects layer too: both then share one
    // pixel space, with no transform of another screen in between.
    EXPECT_EQ(hud->GetTransform()->Parent(), secondary->GetTransform());
    EXPECT_EQ(effects->GetTransform()->Parent(), secondary->GetTransform());

    // The HUD's references, its slot layout and the pools.
    EXPECT_NE(hud->_resourceSlotRoot->GetComponent<Platform::HorizontalLayoutGroup>(), nullptr);
    EXPECT_EQ(hud->_helperIndicators.size(), 3u);
    EXPECT_NE(hud->_NO_ADS_ButtonReact.Get(), nullptr);
    EXPECT_NE(hud->_content.Get(), nullptr);
    // A new game has no coins, and the text must already say so before any coin is earned.
    EXPECT_EQ(hud->_coinAmount->GetText(), "0");
    // Each mover type has its own pool of 32 that doubles when it runs out, so a burst of more
    // than 32 movers still gets its objects.
    for (auto type : {ScreenLayerEffects::EMoverType::WOOD, ScreenLayerEffects::EMoverType::METAL,
                      ScreenLayerEffects::EMoverType::ROPE, ScreenLayerEffects::EMoverType::COIN}) {
        PrefabPool* pool = effects->PoolOf(type);
        ASSERT_NE(pool, nullptr);
        EXPECT_EQ(pool->_pPoolSize(), 32);
        EXPECT_EQ(pool->_onInstantiateFailed, PrefabPool::EInstantiateFailedPolicy::GROW_DOUBLE);
    }

    // The shop: three offers named by level with whole-number prices, and a close button bound
    // to the shop with the sound asked for.
    ASSERT_EQ(shop->_purchaseLevels.size(), 3u);
    ASSERT_EQ(shop->_lockedLevels.size(), 3u);
    for (int level = 1; level <= 3; ++level) {
        // Levels count from 1 and the list from 0, so level 3 is entry 2.
        Platform::SceneObject* offer = shop->_purchaseLevels[static_cast<std::size_t>(level - 1)].Get();
        ASSERT_NE(offer, nullptr);
        // The name is data: a purchase reads the level from the name of the selected offer, so
        // renaming an offer changes what it sells.
        EXPECT_EQ(offer->Name(), std::to_string(level));
        const auto* price = offer->GetComponentInChildren<Platform::Text>(true);
        ASSERT_NE(price, nullptr);
        // std::stoi throws on text that does not begin with a number, which also fails the test,
        // so a price with leading markup would not pass here.
        EXPECT_GT(std::stoi(price->GetText()), 0);
        const auto& calls = offer->GetComponent<Platform::Button>()->onClick.calls;
        // Exactly one bound call, since a second one would charge for two carriages on one press.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].target.Get(), shop);
        // The binding holds the method as text, so renaming the method in code without the scene
        // data would show up here and not at compile time.
        EXPECT_EQ(calls[0].method, "OnBtnPurchaseCarriage");
    }
    Platform::Transform* closeT = shop->GetTransform()->Find("Panel/CloseButton");
    ASSERT_NE(closeT, nullptr);
    Platform::SceneObject* close = closeT->GetSceneObject();
    ASSERT_NE(close, nullptr);
    const auto& calls = close->GetComponent<Platform::Button>()->onClick.calls;
    // The close button differs from the offers in that its binding carries an argument, checked
    // below by kind and by value.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].target.Get(), shop);
    EXPECT_EQ(calls[0].method, "OnBtnClose");
    EXPECT_EQ(calls[0].argument, Platform::BoundArgument::Bool);
    EXPECT_TRUE(calls[0].boolArgument);
    EXPECT_EQ(log.Count(Platform::LogLevel::Error), 0u);
}

// Elements hang from the corners their anchors name: the HUD's from the screen's, the popups'
// from their panel's, on any screen size.
TEST(ShippedScreens, ElementsSitWhereTheirAnchorsPutThemOnAnyScreenSize) {
    RunToTheGame();
    ScreenGame* hud = ScreenGame::_pInstance();
    ASSERT_NE(hud, nullptr);
    const Platform::Transform* shop = ScreenOverlayPurchaseCarriage::_pInstance()->GetTransform();
    const Platform::Transform* assign = ScreenOverlayAssignHelper::_pInstance()->GetTransform();
    // The values are indices into the corner arrays below, both the one built here and those from
    // the RectTransform, so their order must not change.
    enum Corner { BottomLeft = 0, TopLeft = 1, TopRight = 2 };
    struct Case {
        const Platform::Transform* screen;
        const char* path;
        const char* reference;  // none: the screen
        Corner corner;
        Platform::Vector2 offset;
    };
    // Each offset runs from the reference's corner to the same corner of the element, with y
    // pointing up. On a 540 by 960 screen the helpers' top right corner is therefore expected at
    // (520, 940) and the coins' top left corner at (20, 940).
    const Case cases[] = {
        {hud->GetTransform(), "Content/Coins", nullptr, TopLeft, {20, -20}},
        {hud->GetTransform(), "Content/Helpers", nullptr, TopRight, {-20, -20}},
        {hud->GetTransform(), "Content/SettingsButton", nullptr, TopRight, {-20, -270}},
        {shop, "Panel/CloseButton", "Panel", TopRight, {-10, -10}},
        {shop, "Panel/Title", "Panel", TopLeft, {50, -20}},
        {assign, "Panel/CloseButton", "Panel", TopRight, {-10, -10}},
        {assign, "Panel/Title", "Panel", TopLeft, {30, -20}},
    };
    // The same offsets must hold at both sizes: elements keep their distance from the corner
    // instead of scaling it with the screen.
    for (Platform::Vector2 size : {Platform::Vector2(540, 960), Platform::Vector2(720, 1280)}) {
        Platform::Screen::SetResolution(static_cast<int>(size.x), static_cast<int>(size.y));
        // The new resolution needs a frame to reach the layout before corners are read.
        Testing::RT().Step(1.0 / 60.0);
        // The HUD lies on an overlay canvas: world corners are pixels.
        const Platform::Vector3 screenCorners[] = {{0, 0, 0}, {0, size.y, 0}, {size.x, size.y, 0}};
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.path) + " at " + std::to_string(static_cast<int>(size.x)));
            const Platform::Transform* t = c.screen->Find(c.path);
            ASSERT_NE(t, nullptr);
            const auto* rect = t->GetSceneObject()->GetComponent<Platform::RectTransform>();
            Platform::Vector3 reference = screenCorners[c.corner];
            // For HUD elements this world corner is compared as it is, in pixels; for popup
            // elements it is first brought into the panel's space below.
            Platform::Vector3 corner = rect->GetWorldCorners()[c.corner];
            if (c.reference) {
                // In the panel's own space: a hidden popup is shrunk to nothing.
                const Platform::Transform* p = c.screen->Find(c.reference);
                // Both points have to be in one space before they are subtracted: the panel's
                // corner is already local, and the element's world corner is mapped back through
                // the panel's transform.
                reference = p->GetSceneObject()->GetComponent<Platform::RectTransform>()->GetLocalCorners()[c.corner];
                corner = p->InverseTransformPoint(corner);
            }
            EXPECT_NEAR(corner.x - reference.x, c.offset.x, 0.01f);
            EXPECT_NEAR(corner.y - reference.y, c.offset.y, 0.01f);
        }
    }
}

// The assign-helper popup: one icon per kind of work, the hand only while the lesson runs, and
// its two buttons bound to the popup's decisions.
TEST(ShippedScreens, TheAssignHelperPopupShowsTheWorksIconAndItsButtonsDecide) {
    Testing::LogCapture log;
    RunToTheGame();
    ScreenFacade* facade = Facades<ScreenFacade>::Instance();
    ScreenOverlayAssignHelper* popup = ScreenOverlayAssignHelper::_pInstance();
    ASSERT_NE(popup, nullptr);
    EXPECT_NE(facade->FindScreen("ScreenOverlayAssignHelper"), nullptr);
    EXPECT_FALSE(popup->_pIsShowing());
    // All four are checked up front because the loop below dereferences them without looking.
    for (auto* icon : {popup->_netIcon.Get(), popup->_wheelIcon.Get(), popup->_armoryIcon.Get(), popup->_ftueHand.Get()})
        ASSERT_NE(icon, nullptr);
    // A new game: the lesson runs, so the hand shows.
    Testing::RT().StepFrames(10, 1.0 / 60.0);
    // The hand's visibility below depends on the lesson, so the test stops here if it is not
    // running.
    ASSERT_TRUE(FtueController::_pIsFtueActive());

    struct Button {
        const char* path;
        const char* method;
        ScreenOverlayAssignHelper::EDecision decision;
    };
    // Pressing either button closes the popup, so each turn opens it again. YES comes first and NO
    // second, which shows that the second press replaces the earlier decision.
    for (const Button& b : {Button{"Panel/AssignButton", "OnBtnAssign", ScreenOverlayAssignHelper::EDecision::YES},
                            Button{"Panel/CloseButton", "OnBtnClose", ScreenOverlayAssignHelper::EDecision::NO}}) {
        SCOPED_TRACE(b.path);
        facade->ShowPopupOverlay(popup);
        // Claw work selects the net icon, and the other two must be off, so that one icon shows at
        // a time.
        popup->SetIcon(BehaviourBase::EBehaviour::HELPER_WORK_CLAW);
        Testing::RT().StepFrames(30, 1.0 / 60.0);
        ASSERT_TRUE(popup->_pIsShowing());
        EXPECT_TRUE(popup->_netIcon->ActiveSelf());
        EXPECT_FALSE(popup->_wheelIcon->ActiveSelf());
        EXPECT_FALSE(popup->_armoryIcon->ActiveSelf());
        EXPECT_TRUE(popup->_ftueHand->ActiveSelf());
        Platform::Transform* t = popup->GetTransform()->Find(b.path);
        ASSERT_NE(t, nullptr);
        const auto& calls = t->GetSceneObject()->GetComponent<Platform::Button>()->onClick.calls;
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].target.Get(), popup);
        EXPECT_EQ(calls[0].method, b.method);
        // Runs the bound calls directly, without a pointer event, so what is tested is the binding
        // and the popup's method.
        Platform::InvokeAll(calls);
        // The decision is static and read before another frame runs, so it has to be set by the
        // press itself and not when the popup has finished closing.
        EXPECT_EQ(ScreenOverlayAssignHelper::_pDecision(), b.decision);
        // One second for the popup to close.
        Testing::RT().StepFrames(60, 1.0 / 60.0);
        EXPECT_FALSE(popup->_pIsShowing());
    }
    EXPECT_EQ(log.Count(Platform::LogLevel::Error), 0u);
}

TEST(ShippedScreens, TheControlRoomCarriesTheFurnaceAtTheFrontEndOfTheFirstCarriage) {
    RunToTheGame();
    Train* train = GameManager::_pTrain();
    ASSERT_NE(train, nullptr);
    const std::vector<Furnace*> furnaces = train->GetSceneObject()->GetComponentsInChildren<Furnace>();
    // Exactly one furnace in the whole train, so that furnaces[0] below is the one the player
    // meets.
    ASSERT_EQ(furnaces.size(), 1u);
    auto* box = furnaces[0]->GetComponent<Platform::BoxCollider>();
    ASSERT_NE(box, nullptr);
    // A trigger reports the player's entry without blocking the way; a solid box would stop the
    // player at the door.
    EXPECT_TRUE(box->IsTrigger());
    // Where the player walks in from the first carriage: over its floor, past its last tiles.
    Carriage* first = train->_pCarriages()[0];
    // Measured in the first carriage's own space, so the result does not depend on where the train
    // stands in the world.
    const Platform::Vector3 at = first->GetTransform()->InverseTransformPoint(furnaces[0]->GetTransform()->Position());
    EXPECT_NEAR(at.x, 0, 0.01f);
    EXPECT_NEAR(at.z, 46, 0.01f);
    // Position less half the height is the box's bottom, taking the box as centred on its object.
    // It must lie within half a unit of the carriage's floor height: a box 4 high placed at y = 2
    // gives 0.
    EXPECT_GT(at.y - box->Size().y / 2, -0.5f);
    EXPECT_LT(at.y - box->Size().y / 2, 0.5f);
}

}  // namespace
