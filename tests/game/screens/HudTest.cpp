/*
 * Checks how the HUD follows resources and coins: slots come and go with the counts, and a coin
 * gain is credited when its icon lands, not when it is requested. The fixture builds a ScreenGame
 * with a slot pool and no effects layer, in which case gains land at once; AddLayer supplies one
 * for the tests that need flights. Register must come before the HUD is shown through the flow,
 * which also brings up the effects layer. Further tests cover camera switches, the debug coin
 * button and the helper indicators, and a last one the drag vector of ScreenLayerPlayerControl.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/pools/PrefabPool.h"
#include "game/screens/ScreenGame.h"
#include "game/screens/ScreenLayerPlayerControl.h"
#include "game/screens/ScreenLayerEffects.h"
#include "game/screens/UIFromToMover.h"
#include "game/world/CurrencyManager.h"
#include "game/world/GameManager.h"
#include "game/GameWorld.h"
#include "core/debugmenu/VeltoDebugMenuButton.h"
#include "core/debugmenu/VeltoDebugMenuManager.h"
#include "game/world/ResourceManager.h"
#include "game/world/ResourceSlot.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/device/Device.h"
#include "platform/graphics/Camera.h"
#include "platform/ui/Text.h"
#include "support/TestRuntime.h"
#include "ui/screens/ScreenFlow.h"

using Platform::SceneObject;
using Platform::Vector3;
using R = GlobalDefines::EResourceType;

namespace {

struct HudTest : ::testing::Test {
    void SetUp() override {
        // A fixed screen size keeps projected positions the same on whatever machine runs the
        // tests.
        Platform::Screen::SetResolution(1000, 500);
        holder = SceneObject::Create("Templates");
        holder->SetActive(false);
        SceneObject* camera = SceneObject::Create("Main Camera");
        camera->AddComponent<Platform::Camera>();
        camera->SetTag("MainCamera");
        canvas = SceneObject::Create("Canvas");

        SceneObject* o = Child("ScreenGame", canvas);
        hud = o->AddComponent<ScreenGame>();
        hud->_coinAmount.Reset(Child("CoinAmount", o)->AddComponent<Platform::Text>());
        hud->_coinsRect.Reset(Child("Coins", o)->AddComponent<Platform::RectTransform>());
        hud->_resourceSlotRoot.Reset(Child("Slots", o)->AddComponent<Platform::RectTransform>());
        SceneObject* slot = Child("ResourceSlot", holder);
        slot->AddComponent<Platform::RectTransform>();
        // The amount text sits on the slot object itself, which lets a test read it with
        // GetComponent on the slot.
        slot->AddComponent<ResourceSlot>()->_amountText.Reset(slot->AddComponent<Platform::Text>());
        hud->_resourceSlotPool.Reset(Pool(slot, 4));
        o->SetActive(false);
    }

    SceneObject* Child(const std::string& name, SceneObject* parent) {
        SceneObject* c = SceneObject::Create(name);
        c->GetTransform()->SetParent(parent->GetTransform(), false);
        return c;
    }
    PrefabPool* Pool(SceneObject* prefab, int count) {
        PrefabPool* pool = SceneObject::Create(prefab->Name() + "Pool")->AddComponent<PrefabPool>();
        pool->_prefabs.push_back({prefab, count});
        return pool;
    }
    // Adds a hidden effects layer with a coin pool. The tests call it before Register and don't
    // show it themselves; it comes up with the HUD.
    ScreenLayerEffects* AddLayer(int coinMovers = 4) {
        SceneObject* o = Child("ScreenLayerEffects", canvas);
        auto* layer = o->AddComponent<ScreenLayerEffects>();
        SceneObject* mover = Child("MoverCoin", holder);
        mover->AddComponent<Platform::RectTransform>();
        mover->AddComponent<UIFromToMover>();
        layer->_coinPool.Reset(Pool(mover, coinMovers));
        o->SetActive(false);
        layer->RegisterScreen();
        return layer;
    }
    // The two calls a HUD gets when screens are registered, in that order. After them it listens
    // to the resource and coin events.
    void Register() {
        hud->RegisterScreen();
        hud->OnNewScreensRegistered();
    }
    // Keeps the order of _slotRefs, so comparing the result checks the order of the slots as well
    // as their presence.
    std::vector<R> SlotTypes() const {
        std::vector<R> types;
        for (const auto& entry : hud->_slotRefs) types.push_back(entry.first);
        return types;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) Testing::RT().Step(0.01);
    }

    SceneObject* holder = nullptr;
    SceneObject* canvas = nullptr;
    ScreenGame* hud = nullptr;
    ScreenFlow flow;
};

TEST_F(HudTest, SlotsExistExactlyForThePositiveCountsInTheOrderTheyBecamePositive) {
    Register();
    flow.ShowScreen(hud, true, false);
    Steps(2);
    // No effects layer: the gains land at once.
    ResourceManager::AddResource(R::ROPE, 2, {}, false);
    ResourceManager::AddResource(R::WOOD, 3, {}, false);
    ResourceManager::AddResource(R::METAL, 1, {}, false);
    EXPECT_EQ(SlotTypes(), (std::vector<R>{R::ROPE, R::WOOD, R::METAL}));
    EXPECT_EQ(hud->_resourceSlotPool->_pActiveCount(), 3);

    // 3 - 3 leaves 0, and a slot goes at exactly 0 rather than below it. Its object goes back to
    // the pool, so the active count drops with it.
    ASSERT_TRUE(ResourceManager::TryGetResource(R::WOOD, 3));  // exactly 0
    EXPECT_EQ(SlotTypes(), (std::vector<R>{R::ROPE, R::METAL}));
    EXPECT_FALSE(hud->HasResourceSlot(R::WOOD));
    // Asking for the position of a missing slot gives the zero vector.
    EXPECT_EQ(hud->GetSlotPosition(R::WOOD), Vector3());
    EXPECT_EQ(hud->_resourceSlotPool->_pActiveCount(), 2);

    ResourceManager::AddResource(R::WOOD, 1, {}, false);
    // Wood comes back at the end, not in its former place between rope and metal.
    EXPECT_EQ(SlotTypes(), (std::vector<R>{R::ROPE, R::METAL, R::WOOD}));
    ResourceManager::AddResource(R::METAL, 4, {}, false);
    // Metal is now at index 1, and its slot shows the total, 1 + 4 = 5, not the last gain.
    const auto* metal = hud->_slotRefs[1].second.Get();
    EXPECT_EQ(metal->GetComponent<Platform::Text>()->GetText(), "5");
}

TEST_F(HudTest, EachHandlerIsSubscribedOncePerHudAndRemovedWithIt) {
    // Counts taken beforehand serve as a baseline, so handlers subscribed elsewhere don't disturb
    // the comparison.
    const std::size_t resources = ResourceManager::_OnResourceChanged.Count();
    const std::size_t coins = CurrencyManager::_OnCoinValueChanged.Count();
    Register();
    // A HUD hears of new screens more than once. Repeated calls must not subscribe again, or one
    // change would be handled several times.
    hud->OnNewScreensRegistered();
    hud->OnNewScreensRegistered();
    EXPECT_EQ(ResourceManager::_OnResourceChanged.Count(), resources + 1);
    EXPECT_EQ(CurrencyManager::_OnCoinValueChanged.Count(), coins + 1);

    flow.ShowScreen(hud, true, false);
    Steps(2);
    CurrencyManager::AddCoinUI({}, 7);
    EXPECT_EQ(hud->_coinAmount->GetText(), std::to_string(CurrencyManager::_pCoins()));

    // The counts are read right after this with no step between, so the handlers must be gone by
    // the time the call returns.
    Testing::RT().Destroy(hud->GetSceneObject(), true);
    EXPECT_EQ(ResourceManager::_OnResourceChanged.Count(), resources);
    EXPECT_EQ(CurrencyManager::_OnCoinValueChanged.Count(), coins);
}

TEST_F(HudTest, AGainWhileTheHudIsHiddenCreditsOnlyAfterItShowsAndLands) {
    AddLayer();
    Register();
    const int before = CurrencyManager::_pCoins();
    CurrencyManager::AddCoin(Vector3(0, 0, 10), 50);
    // A second passes without a credit: with the HUD hidden the flight waits, and the coins wait
    // with it.
    Steps(100);
    EXPECT_EQ(CurrencyManager::_pCoins(), before);
    flow.ShowScreen(hud, true, false);
    Steps(2);
    // Confirms that showing the HUD showed the layer too; otherwise the flight could not start and
    // the credit below would not come.
    ASSERT_TRUE(ScreenLayerEffects::_pInstance()->_pIsShowing());
    Steps(100);
    EXPECT_EQ(CurrencyManager::_pCoins(), before + 50);
    EXPECT_EQ(hud->_coinAmount->GetText(), std::to_string(before + 50));
}

TEST_F(HudTest, CameraCutShortFlightsStillCreditOnce) {
    ScreenLayerEffects* layer = AddLayer();
    Register();
    flow.ShowScreen(hud, true, false);
    Steps(2);
    const int before = CurrencyManager::_pCoins();
    int raised = 0;
    CurrencyManager::_OnCoinValueChanged.Add([&](int) { ++raised; });
    // Five gains against a pool of four movers, so the total must come to 50 with five events even
    // when the icons outnumber the movers.
    for (int i = 0; i < 5; ++i) CurrencyManager::AddCoin(Vector3(0, 0, 10), 10);
    Steps(10);  // rising
    layer->ReturnAllMovers();
    EXPECT_EQ(CurrencyManager::_pCoins(), before + 50);
    EXPECT_EQ(raised, 5);
    // Long enough for uncut flights to land, so a credit given twice would show here.
    Steps(100);
    EXPECT_EQ(CurrencyManager::_pCoins(), before + 50);
    EXPECT_EQ(raised, 5);
}

TEST_F(HudTest, TheFrontAndStationCamerasCutFlyingIconsShortTheFollowCameraDoesNot) {
    ScreenLayerEffects* layer = AddLayer();
    Register();
    flow.ShowScreen(hud, true, false);
    Steps(2);
    using Cam = GameManager::ECamera;
    struct Case {
        Cam camera;
        bool cuts;
    };
    for (const Case c : {Case{Cam::FOLLOW, false}, Case{Cam::FRONT, true}, Case{Cam::STATION, true},
                         Case{Cam::OPENING_CUT_SCENE_1, false}}) {
        SCOPED_TRACE(GameManager::CameraName(c.camera));
        const int before = CurrencyManager::_pCoins();
        for (int i = 0; i < 3; ++i) CurrencyManager::AddCoin(Vector3(0, 0, 10), 10);
        // 0.1 s in, the icons are still on their way, so a credit seen right after the switch can
        // only come from the cut.
        Steps(10);  // rising
        ASSERT_EQ(layer->ActiveMovers().size(), 3u);
        GameManager::SwitchCamera(c.camera);
        EXPECT_EQ(layer->ActiveMovers().empty(), c.cuts);
        // Three coins of 10 are credited within SwitchCamera when it cuts the flights. Otherwise
        // the total stays as it was until they land, and both ways end at +30.
        EXPECT_EQ(CurrencyManager::_pCoins(), before + (c.cuts ? 30 : 0));
        Steps(100);
        EXPECT_EQ(CurrencyManager::_pCoins(), before + 30);
    }
}

TEST_F(HudTest, TheDebugPagesFiftyCoinsCreditOneByOneAsTheirIconsLand) {
    // One mover for each of the fifty coins. A flight that gets no mover arrives at once, which
    // would break the check that nothing is credited while the icons fly.
    AddLayer(50);
    Register();
    flow.ShowScreen(hud, true, false);
    Steps(2);
    Testing::GameWorld world;  // its manager registers the game's debug pages
    std::shared_ptr<VeltoDebugMenuButton> add;
    for (const auto& page : VeltoDebugMenuManager::_rootMenus())
        if (page->_debugMenuName == "Coins")
            for (const auto& b : page->_debugMenuButtons)
                if (b->_buttonText == "Add 50") add = b;
    // Stops the test here if no button matched, since add is dereferenced below.
    ASSERT_NE(add, nullptr);
    const int before = CurrencyManager::_pCoins();
    int raised = 0;
    // Counts 1 for a change of exactly one coin and 1000 for a different one. Fifty single credits
    // give 50, while one lump of 50 would give 1000 and fail.
    CurrencyManager::_OnCoinValueChanged.Add([&](int delta) { raised += delta == 1 ? 1 : 1000; });
    add->_onPress();
    EXPECT_EQ(CurrencyManager::_pCoins(), before);  // all in the air
    Steps(10);
    EXPECT_EQ(CurrencyManager::_pCoins(), before);
    Steps(100);
    EXPECT_EQ(CurrencyManager::_pCoins(), before + 50);
    EXPECT_EQ(raised, 50);
    EXPECT_EQ(hud->_coinAmount->GetText(), std::to_string(before + 50));
}

TEST_F(HudTest, IndicatorsPointAtRequestersOffScreenAndTheUnusedOnesHide) {
    auto* panel = Child("Indicators", hud->GetSceneObject())->AddComponent<Platform::RectTransform>();
    // The panel is 1000 wide and positions are measured from its middle, so its edges lie at x =
    // 500 and -500.
    panel->SetSizeDelta({1000, 500});
    hud->_indicatorPanel.Reset(panel);
    for (int i = 0; i < 3; ++i) {
        hud->_helperIndicators.push_back(
            Platform::Ref<Platform::RectTransform>(Child("I" + std::to_string(i), panel->GetSceneObject())
                                                       ->AddComponent<Platform::RectTransform>()));
    }
    // Off to the right, on screen, and one more than there are indicators.
    hud->PlaceHelperIndicators({{100, 0, 10}, {0, 0, 10}, {-100, 0, 10}, {0, 100, 10}});
    auto active = [&](int i) { return hud->_helperIndicators[i]->GetSceneObject()->ActiveSelf(); };
    EXPECT_TRUE(active(0));
    EXPECT_FALSE(active(1));
    EXPECT_TRUE(active(2));
    EXPECT_NEAR(hud->_helperIndicators[0]->AnchoredPosition().x, 500, 0.1f);  // the panel's right edge
    EXPECT_NEAR(hud->_helperIndicators[2]->AnchoredPosition().x, -500, 0.1f);

    // An empty list must also hide the indicators left showing by the call before.
    hud->PlaceHelperIndicators({});
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(active(i));
}

}  // namespace

namespace {
// The vector is the current position minus the press: (130, 10) - (100, 50) = (30, -40). The same
// event object is changed and passed again, so the layer must hold its own copy of the press
// position.
TEST(ScreenLayerPlayerControlTest, KeepsTheDragFromThePressAndClearsItOnRelease) {
    auto* layer = SceneObject::Create("Drag")->AddComponent<ScreenLayerPlayerControl>();
    Platform::PointerEventData e;
    e.position = {100, 50};
    layer->OnPointerDown(e);
    e.position = {130, 10};
    layer->OnPointerDrag(e);
    EXPECT_EQ(layer->_pointerVector, Platform::Vector2(30, -40));
    layer->OnPointerUp(e);
    EXPECT_EQ(layer->_pointerVector, Platform::Vector2());
}
}  // namespace
