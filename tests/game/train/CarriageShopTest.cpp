// The carriage shop: buying levels with coins, the saved list and the unlock level, the offers'
// states and the popup's show and exit.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/seams/Facades.h"
#include "game/GameWorld.h"
#include "game/characters/Passenger.h"
#include "game/train/Furnace.h"
#include "game/train/ScreenOverlayPurchaseCarriage.h"
#include "game/world/CurrencyManager.h"
#include "persistence/SaveDataFacade.h"
#include "platform/cameras/CameraBrain.h"
#include "platform/cameras/VirtualCamera.h"
#include "platform/graphics/Camera.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEventDispatcher.h"
#include "support/LogCapture.h"
#include "ui/screens/ScreenFacade.h"
#include "ui/widgets/Faders.h"

using Platform::LogLevel;
using Platform::SceneObject;
using Type = Carriage::ECarriageType;
using Types = std::vector<Type>;

namespace {

// Sixty frames make a second, so a wait written as 4 * 60 is four seconds.
constexpr double kFrame = 1.0 / 60.0;

// Builds a world with a one-carriage train, an event dispatcher that holds the selected offer, and
// a hand-made shop under the facade. Tests press offers through Press, then read the coins, the
// saved list and the built carriages, which change at different times: payment and saved list at
// once, the carriage itself after a delay.
struct CarriageShopTest : ::testing::Test {
    void SetUp() override {
        dispatcher = SceneObject::Create("EventSystem")->AddComponent<Platform::UiEventDispatcher>();
        SceneObject* facadeObj = SceneObject::Create("ScreenFacade");
        facade = facadeObj->AddComponent<ScreenFacade>();
        train = world.BuildTrain();
        MakeShop(facadeObj);
        // MakeShop leaves the shop inactive, so the fixture registers it by hand before a popup
        // call needs it.
        facade->RegisterScreen(shop);
        Frames(1);
    }
    void MakeShop(SceneObject* parent) {
        SceneObject* o = Testing::Child(parent, "ScreenOverlayPurchaseCarriage");
        o->AddComponent<Platform::RectTransform>();
        shop = o->AddComponent<ScreenOverlayPurchaseCarriage>();
        SceneObject* view = Testing::Child(o, "ScrollView");
        view->AddComponent<Platform::RectTransform>()->SetSizeDelta({100, 100});
        SceneObject* content = Testing::Child(view, "Content");
        // The content is 600 high in a view of 100, so there is something to scroll. It starts at
        // position 1, and reading 0 later proves that showing the shop moved it.
        content->AddComponent<Platform::RectTransform>()->SetSizeDelta({100, 600});
        shop->_scrollRect.Reset(view->AddComponent<Platform::ScrollView>());
        shop->_scrollRect->SetViewport(view->GetComponent<Platform::RectTransform>());
        shop->_scrollRect->SetContent(content->GetComponent<Platform::RectTransform>());
        shop->_scrollRect->SetVerticalNormalizedPosition(1);
        for (int level = 1; level <= 3; ++level) {
            SceneObject* offer = Testing::Child(content, std::to_string(level));
            Platform::BoundCall call;
            call.target.Reset(shop);
            // Bound by name as in the shipped scene, so a click takes the same route to the shop
            // as in the game.
            call.method = "OnBtnPurchaseCarriage";
            offer->AddComponent<Platform::Button>()->onClick.calls.push_back(call);
            // Prices are 100, 200 and 300, the numbers behind the coin sums in the tests.
            Testing::Child(offer, "Price")->AddComponent<Platform::Text>()->SetText(std::to_string(100 * level));
            SceneObject* lock = Testing::Child(offer, "Lock");
            // Only the first level starts without its lock, matching an unlock level of 1.
            lock->SetActive(level != 1);
            // Offers and locks are added in level order, because Offer and the shop's checks treat
            // index 0 as level 1.
            shop->_purchaseLevels.emplace_back(offer);
            shop->_lockedLevels.emplace_back(lock);
        }
        o->SetActive(false);
    }
    SceneObject* Offer(int level) const { return shop->_purchaseLevels[static_cast<std::size_t>(level - 1)].Get(); }
    void SetPrice(int level, const std::string& text) {
        Offer(level)->GetComponentInChildren<Platform::Text>(true)->SetText(text);
    }
    // Selects the offer as a press on it would and clicks it, with the shop up.
    void Press(int level) {
        // Only the first press opens the popup; repeated presses reuse the open one, so several
        // purchases can fall in one frame.
        if (!shop->_pIsShowing()) facade->ShowPopupOverlay(shop);
        // Selection has to come before the click, since the handler takes no argument and learns
        // the offer from the dispatcher.
        dispatcher->SetSelected(Offer(level));
        Offer(level)->GetComponent<Platform::Button>()->onClick.Raise();
    }
    static void GiveCoins(int coins) {
        // Adds the difference, so the total is exact whatever an earlier case left: with 0 coins
        // and 100 wanted it adds 100, with 100 already there it adds 0.
        CurrencyManager::AddCoin({}, coins - CurrencyManager::_pCoins());  // no HUD: lands at once
        ASSERT_EQ(CurrencyManager::_pCoins(), coins);
    }
    // A reference to the live list, not a copy. A test that compares before and after has to copy
    // it first.
    static Types& Saved() { return GameManager::_pSaveData()->_data->_trainCarriages; }
    static int UnlockLevel() { return GameManager::_pSaveData()->_data->_carriageUnlockLevel; }
    static void Frames(int n) { Testing::RT().StepFrames(n, kFrame); }

    Testing::GameWorld world;
    Train* train = nullptr;
    Platform::UiEventDispatcher* dispatcher = nullptr;
    ScreenFacade* facade = nullptr;
    ScreenOverlayPurchaseCarriage* shop = nullptr;
};

TEST_F(CarriageShopTest, AnOfferIsBoughtWhenTheCoinsCoverItsPriceReadWithoutMarkup) {
    struct Case {
        const char* price;
        int coins;
        bool bought;
        int coinsLeft;
        const char* logged;
    };
    const Case cases[] = {
        {"100", 100, true, 0, "[ScreenOverlayPurchaseCarriage]  purchase level:1 cost:100"},
        {"101", 100, false, 100, "[ScreenOverlayPurchaseCarriage]  purchase level:1 cost:101"},
        {"<b>40</b>", 100, true, 60, "[ScreenOverlayPurchaseCarriage]  purchase level:1 cost:40"},
    };
    // The three cases are a price met exactly, one coin too few, and 100 - 40 = 60 left once the
    // tags are taken off the price. Cases share one shop, and buying level 1 does not hide its
    // offer, so it can be pressed again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        GiveCoins(c.coins);
        SetPrice(1, c.price);
        const Types before = Saved();
        Testing::LogCapture log;
        Press(1);
        // The attempt is logged with its cost before the coins decide, so the line appears for the
        // refused purchase as well.
        EXPECT_TRUE(log.HasExact(LogLevel::Info, c.logged));
        EXPECT_EQ(CurrencyManager::_pCoins(), c.coinsLeft);
        Types expected = before;
        // Level 1 adds a standard carriage at the end; a refused purchase must leave the list as
        // it was.
        if (c.bought) expected.push_back(Type::STANDARD);
        EXPECT_EQ(Saved(), expected);
        EXPECT_EQ(log.HasExact(LogLevel::Info, "[ScreenOverlayPurchaseCarriage]  PURCHASE SAVED: 1"), c.bought);
        // A little over three seconds, so that this purchase's carriage is built before the next
        // case begins.
        Frames(200);
    }
}

TEST_F(CarriageShopTest, EveryPressAddsOneCarriageAndSetsTheUnlockLevelToTheLevelBought) {
    GiveCoins(10000);
    // Buying the same level again is allowed and adds another carriage each time; the list starts
    // with the one standard carriage the train already has.
    for (int i = 0; i < 3; ++i) Press(2);
    EXPECT_EQ(Saved(), (Types{Type::STANDARD, Type::LIVESTOCK, Type::LIVESTOCK, Type::LIVESTOCK}));
    EXPECT_EQ(UnlockLevel(), 2);
    Press(3);
    // The last purchase was level 3, so the unlock level follows it. The sum below is 10000 - 600
    // - 300 = 9100.
    EXPECT_EQ(UnlockLevel(), 3);
    EXPECT_EQ(CurrencyManager::_pCoins(), 10000 - 3 * 200 - 300);
    // The offers below the unlock level are gone: their prices no longer read.
    EXPECT_FALSE(Offer(2)->ActiveSelf());
    // Each purchase builds its carriage: 0.25 s, the engine's second, half a second, the drop.
    Frames(4 * 60);
    // The starting carriage and four purchases make 5. The tags below must come in the order of
    // the saved list, since a reloaded train is expected to match the one on screen.
    ASSERT_EQ(train->_pCarriageCount(), 5);
    std::vector<std::string> tags;
    for (Carriage* c : train->_pCarriages()) tags.push_back(c->GetSceneObject()->Tag());
    EXPECT_EQ(tags, (std::vector<std::string>{"CarriageStandard", "CarriageLivestock", "CarriageLivestock",
                                              "CarriageLivestock", "CarriageFirstClass"}));
}

TEST_F(CarriageShopTest, ASaveWithinTheQuarterSecondAlreadyHoldsTheNewType) {
    GiveCoins(500);
    Press(3);
    // Five frames are about 0.08 s, well inside the quarter second before building starts.
    Frames(5);
    VeltoEngine::SaveData::SaveDataFacade::Save();
    // Reopening before the read makes the check depend on what was stored and not on values still
    // held in memory.
    Platform::PlayerPrefs::Reopen();
    const auto record = nlohmann::json::parse(Platform::PlayerPrefs::GetString("uzenti_sd"));
    // Types are stored as numbers: 0 is the starting standard carriage and 2 the type sold as
    // level 3. Leaving the game at this moment therefore keeps a carriage that was paid for but
    // not yet built.
    EXPECT_EQ(record["_trainCarriages"], nlohmann::json::array({0, 2}));
    EXPECT_EQ(record["_carriageUnlockLevel"], 3);
    EXPECT_EQ(train->_pCarriageCount(), 1);  // not built yet
    Frames(4 * 60);
    EXPECT_EQ(train->_pCarriageCount(), 2);
}

TEST_F(CarriageShopTest, UpdatePurchaseShowsMarkersAndOffersByTheUnlockLevel) {
    struct Case {
        int level;
        std::vector<bool> markers, offers;
    };
    // The template: every marker shown, the first offer hidden, so "left alone" shows.
    const Case cases[] = {
        {1, {true, true, true}, {false, true, true}},
        {2, {false, true, true}, {false, true, true}},
        {3, {false, true, true}, {false, false, true}},
    };
    // Level 2 turns off the first marker and leaves the offers alone. Level 3 also turns off the
    // second offer, while the other two markers stay as they were.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // The previous case has changed these states, so the template is put back before each one.
        for (int i = 0; i < 3; ++i) {
            shop->_lockedLevels[static_cast<std::size_t>(i)]->SetActive(true);
            shop->_purchaseLevels[static_cast<std::size_t>(i)]->SetActive(i != 0);
        }
        // Sets the level directly, without a purchase, so that UpdatePurchase alone causes the
        // changes.
        GameManager::_pSaveData()->_data->_carriageUnlockLevel = c.level;
        Testing::LogCapture log;
        shop->UpdatePurchase();
        EXPECT_TRUE(log.HasExact(LogLevel::Info,
                                 "[ScreenOverlayPurchaseCarriage]  PURCHASE SAVED: " + std::to_string(c.level)));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(shop->_lockedLevels[static_cast<std::size_t>(i)]->ActiveSelf(), c.markers[static_cast<std::size_t>(i)]) << i;
            EXPECT_EQ(shop->_purchaseLevels[static_cast<std::size_t>(i)]->ActiveSelf(), c.offers[static_cast<std::size_t>(i)]) << i;
        }
    }
}

TEST_F(CarriageShopTest, NoSelectionAndLevelsWithoutACarriageTypeAreRefusedBeforeAnythingIsPaid) {
    GiveCoins(1000);
    const Types before = Saved();
    Testing::LogCapture log;
    dispatcher->SetSelected(nullptr);
    // Called directly, because Press would select an offer first.
    shop->OnBtnPurchaseCarriage();
    EXPECT_TRUE(log.HasExact(LogLevel::Warning, "[ScreenOverlayPurchaseCarriage]  OnBtnPurchaseCarriage: no selected offer"));

    // Press(3) picks the offer by its place in the list, while the shop reads its name. Names 4
    // and 0 lie just outside the valid levels 1 to 3.
    Offer(3)->SetName("4");
    Press(3);
    EXPECT_TRUE(log.HasExact(LogLevel::Warning, "[ScreenOverlayPurchaseCarriage]  purchase level out of range: 4"));
    Offer(3)->SetName("0");
    Press(3);
    EXPECT_TRUE(log.HasExact(LogLevel::Warning, "[ScreenOverlayPurchaseCarriage]  purchase level out of range: 0"));

    // A template whose name or price is not a whole number.
    Offer(3)->SetName("three");
    Press(3);
    // The name is made valid again, so that the next failure can come only from the price.
    Offer(3)->SetName("3");
    SetPrice(3, "cheap");
    Press(3);
    // One error each for the unreadable name and the unreadable price; the out-of-range levels
    // above were logged as warnings and do not count here.
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);

    // Checked once after all five attempts: a refusal that had taken coins or added a type would
    // show here.
    EXPECT_EQ(CurrencyManager::_pCoins(), 1000);
    EXPECT_EQ(Saved(), before);
}

TEST_F(CarriageShopTest, ShowingFadesTheJoystickOutAndScrollsToTheBottomAndTheCloseButtonEndsThePopup) {
    auto* faderObj = SceneObject::Create("JoystickFader");
    auto* fader = faderObj->AddComponent<JoystickFader>();
    fader->_canvasGroup.Reset(faderObj->AddComponent<Platform::CanvasGroup>());
    Frames(1);  // the fader hides at its first frame
    // Brings the joystick back after it hid itself, so the fade-out caused by the popup can be
    // seen.
    fader->Fade(1, 0, true);
    ASSERT_FALSE(shop->_pIsShowing());

    facade->ShowPopupOverlay(shop);
    EXPECT_TRUE(shop->_pIsShowing());
    // Read before any frame has run, so the scroll happens as part of showing.
    EXPECT_FLOAT_EQ(shop->_scrollRect->VerticalNormalizedPosition(), 0);
    Frames(20);
    EXPECT_FLOAT_EQ(fader->_canvasGroup->Alpha(), 0);
    // The group stays interactable while invisible: the shop fades the joystick but does not
    // switch its input off.
    EXPECT_TRUE(fader->_canvasGroup->Interactable());

    Platform::BoundCall close;
    close.target.Reset(shop);
    close.method = "OnBtnClose";
    close.argument = Platform::BoundArgument::Bool;
    close.boolArgument = false;  // the sound plays all the same
    // A true result means the call found its target and the named method; the effects follow in
    // the frames after it.
    ASSERT_TRUE(close.Invoke());
    Frames(20);
    EXPECT_FALSE(shop->_pIsShowing());
    EXPECT_FLOAT_EQ(fader->_canvasGroup->Alpha(), 1);
    EXPECT_TRUE(fader->_canvasGroup->Interactable());

    facade->ShowPopupOverlay(shop);
    // Taking a reward closes the shop too, without going through the close button.
    shop->GiveReward();
    Frames(2);
    EXPECT_FALSE(shop->_pIsShowing());
}

// --- the furnace ----------------------------------------------------------------------------

SceneObject* Body(const std::string& name, const std::string& tag, const Platform::Vector3& at) {
    SceneObject* o = SceneObject::Create(name);
    o->SetTag(tag);
    o->GetTransform()->SetPosition(at);
    o->AddComponent<Platform::BoxCollider>()->SetSize({1, 2, 1});
    // Kinematic, so gravity and contacts do not move the body and it stays where the test puts it.
    o->AddComponent<Platform::RigidBody>()->SetIsKinematic(true);
    return o;
}

TEST_F(CarriageShopTest, TheFurnaceShowsTheShopWhileThePlayerIsInsideAndTheFollowCameraIsOnThePlayer) {
    SceneObject* main = SceneObject::Create("Main Camera");
    main->SetTag("MainCamera");
    main->AddComponent<Platform::Camera>();
    GameManager::_brain.Reset(main->AddComponent<Platform::CameraBrain>());
    auto* follow = SceneObject::Create(GlobalDefines::CAMERA_NAME_FOLLOW)->AddComponent<Platform::VirtualCamera>();
    // The follow camera leads while its 10 is the higher priority; the steps below raise the
    // station camera to 20 to take over and drop it to 0 to give way.
    follow->SetPriority(10);
    auto* stationCam = SceneObject::Create("StationCamera")->AddComponent<Platform::VirtualCamera>();
    stationCam->SetPriority(0);

    // Starts at z = -20, outside the furnace's box, which reaches from -2 to 2. The stranger
    // stands at its centre from the start.
    SceneObject* player = Body("Player", GlobalDefines::TAG_PLAYER, {0, 0, -20});
    GameManager::_player.Reset(player->AddComponent<Passenger>());
    // The shop depends on what this camera follows as well as on its priority, so the target is
    // set before the furnace exists.
    follow->SetFollow(player->GetTransform());
    SceneObject* stranger = Body("Stranger", "Untagged", {0, 0, 0});

    SceneObject* furnace = SceneObject::Create("Furnace");
    auto* box = furnace->AddComponent<Platform::BoxCollider>();
    box->SetSize({4, 4, 4});
    box->SetIsTrigger(true);
    furnace->AddComponent<Furnace>();
    Frames(3);
    EXPECT_FALSE(shop->_pIsShowing()) << "only the player counts";

    player->GetTransform()->SetPosition({0, 0, 0});
    Frames(3);
    EXPECT_TRUE(shop->_pIsShowing());

    struct Step {
        const char* what;
        std::function<void()> change;
        bool showing;
    };
    SceneObject* elsewhere = SceneObject::Create("PurchaseCamTarget");
    // The steps build on each other and must run in this order: each change stays in force until a
    // later one undoes it. The player is inside until the last step, so the camera alone hides the
    // shop before then. Closing by button does not last, since the furnace shows the shop again
    // while its conditions hold, and the stranger's leaving must not count as the player's.
    const Step steps[] = {
        {"a station stop swings to the station camera", [&] { stationCam->SetPriority(20); }, false},
        {"the follow camera is back", [&] { stationCam->SetPriority(0); }, true},
        {"a purchase pans the follow camera away", [&] { follow->SetFollow(elsewhere->GetTransform()); }, false},
        {"the pan ends", [&] { follow->SetFollow(player->GetTransform()); }, true},
        {"closed with the button, shown again while inside", [&] { shop->OnBtnClose(true); }, true},
        {"someone else leaves", [&] { stranger->GetTransform()->SetPosition({0, 0, 30}); }, true},
        {"the player walks out", [&] { player->GetTransform()->SetPosition({0, 0, -20}); }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // Three frames give the move or camera change time to reach the furnace and the furnace
        // time to show or close the shop.
        Frames(3);
        EXPECT_EQ(shop->_pIsShowing(), step.showing);
    }
}

}  // namespace
