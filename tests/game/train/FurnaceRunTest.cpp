// The shipped game run: the player walks into the furnace on the stick and buys a carriage in the
// shop that opens there; the stored record keeps it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "game/train/ScreenOverlayPurchaseCarriage.h"
#include "game/train/Train.h"
#include "game/world/CurrencyManager.h"
#include "game/world/GameManager.h"
#include "persistence/SaveDataFacade.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Startup.h"
#include "platform/Transform.h"
#include "platform/assets/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/input/Joystick.h"
#include "platform/graphics/Camera.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/TestRuntime.h"
#include "support/TimedLog.h"

using Platform::InputFeed;
using Platform::Vector2;
using Testing::RT;
using Testing::StepUntil;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Where the rectangle's centre shows on the screen, through its canvas's camera if it has one.
Vector2 ScreenCentre(const Platform::RectTransform& rect) {
    const auto c = rect.GetWorldCorners();
    const Platform::Vector3 centre = (c[0] + c[2]) * 0.5f;
    const Platform::Camera* camera = Platform::Canvas::EventCamera(rect.GetSceneObject());
    const Platform::Vector3 p = camera ? camera->WorldToScreenPoint(centre) : centre;
    return {p.x, p.y};
}

void Tap(int finger, const Vector2& at) {
    InputFeed::TouchDown(finger, at);
    RT().Step(kFrame);
    InputFeed::TouchUp(finger);
    RT().Step(kFrame);
}

TEST(FurnaceRun, ThePlayerWalksIntoTheFurnaceBuysLevelOneAndTheRecordKeepsTheSecondCarriage) {
    Platform::PlayerPrefs::SetInt("sk_c", 6);  // a player who has saved up for the first offer
    Testing::TimedLog log;
    Platform::Startup::RunBeforeFirstScene();
    ASSERT_NE(Platform::SceneManager::LoadScene(0), nullptr);
    ASSERT_TRUE(StepUntil([] { return GameManager::_pIsInitialised() && GameManager::_pPlayer(); }, 15));
    ASSERT_EQ(CurrencyManager::_pCoins(), 6);
    Train* train = GameManager::_pTrain();
    ASSERT_NE(train, nullptr);
    ASSERT_EQ(train->_pCarriageCount(), 1);

    ASSERT_FALSE(ScreenOverlayPurchaseCarriage::_pInstance() && ScreenOverlayPurchaseCarriage::_pInstance()->_pIsShowing());

    // The shipped stick, low on the screen, held forward: up the aisle until the shop opens.
    auto* stick = Platform::Joystick::Find(GameManager::JOYSTICK_NAME);
    ASSERT_NE(stick, nullptr);
    const Vector2 base = ScreenCentre(*stick->Base());
    InputFeed::TouchDown(0, base);
    RT().Step(kFrame);
    InputFeed::TouchMove(0, {base.x, base.y + stick->Base()->Size().y});
    RT().Step(kFrame);
    ASSERT_TRUE(stick->IsHeld());
    ASSERT_NEAR(stick->Vertical(), 1.0f, 1e-5f);

    ScreenOverlayPurchaseCarriage* shop = nullptr;
    const bool opened = StepUntil(
        [&] {
            shop = ScreenOverlayPurchaseCarriage::_pInstance();
            return shop && shop->_pIsShowing();
        },
        40);
    InputFeed::TouchUp(0);
    RT().Step(kFrame);
    ASSERT_TRUE(opened) << "the furnace opens the shop";
    EXPECT_EQ(GameManager::_pPlayer()->GetTransform()->Parent(), train->GetTransform());
    EXPECT_GT(GameManager::_pPlayer()->GetTransform()->LocalPosition().z, 40.0f) << "at the carriage's front end";

    // A tap on the first offer.
    ASSERT_FALSE(shop->_purchaseLevels.empty());
    Platform::SceneObject* offer = shop->_purchaseLevels[0].Get();
    ASSERT_NE(offer, nullptr);
    ASSERT_EQ(offer->Name(), "1");
    ASSERT_TRUE(offer->ActiveInHierarchy());
    // The shop logs the saved level whenever it refreshes its offers, on showing too.
    const std::string saved = "[ScreenOverlayPurchaseCarriage]  PURCHASE SAVED: 1";
    const std::size_t savedBefore = log.Times(saved).size();
    Tap(1, ScreenCentre(*offer->GetComponent<Platform::RectTransform>()));
    EXPECT_EQ(log.Times("[ScreenOverlayPurchaseCarriage]  purchase level:1 cost:6").size(), 1u);
    EXPECT_EQ(log.Times(saved).size(), savedBefore + 1);
    EXPECT_EQ(CurrencyManager::_pCoins(), 0);

    // The pan to the new carriage, then the carriage itself.
    RT().StepFrames(static_cast<int>(3.5 / kFrame), kFrame);
    EXPECT_EQ(train->_pCarriageCount(), 2);

    VeltoEngine::SaveData::SaveDataFacade::Save();
    Platform::PlayerPrefs::Reopen();
    const auto record = nlohmann::json::parse(Platform::PlayerPrefs::GetString("uzenti_sd"));
    EXPECT_EQ(record["_trainCarriages"], nlohmann::json::array({0, 0}));
    EXPECT_EQ(record["_carriageUnlockLevel"], 1);
    EXPECT_EQ(Platform::PlayerPrefs::GetInt("sk_c", -1), 0);
    EXPECT_EQ(log.Count(Platform::LogLevel::Error), 0u);
}

}  // namespace
