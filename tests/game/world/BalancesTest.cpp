// Coins and resources: what a start loads, what a save writes, and when gains are credited.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/world/CurrencyManager.h"
#include "game/world/HudLink.h"
#include "game/world/ResourceManager.h"
#include "persistence/SaveDataFacade.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using Platform::LogLevel;
using Testing::RT;
using VeltoEngine::SaveData::SaveDataFacade;
using Res = GlobalDefines::EResourceType;
using Counts = std::vector<std::pair<Res, int>>;

namespace {

// Checks the coin count and the resource counts through start, save, gain and spend, with the
// managers run on a stepped test runtime. StartCoins and StartResources create a manager and step
// one frame, in which it loads from the save data, so stored text has to be set before they are
// called. Gains are watched through the HudLink hooks, where FlightStandIn keeps the landing
// callbacks until a test calls them. Counts and change events belong to the manager classes, not
// to one object, so they are read through the class.
void Frame() { RT().Step(1.0 / 60.0); }

Counts Held() { return Counts(ResourceManager::_pResources().begin(), ResourceManager::_pResources().end()); }

CurrencyManager* StartCoins(int startCoins) {
    auto* m = Platform::SceneObject::Create("CurrencyManager")->AddComponent<CurrencyManager>();
    // Has to be set before the frame below, because that frame runs the initialisation that uses
    // it. A stored count wins: the last test passes 0 and still starts with 4.
    m->_playerStartCoins = startCoins;
    Frame();
    return m;
}

ResourceManager* StartResources() {
    auto* m = Platform::SceneObject::Create("ResourceManager")->AddComponent<ResourceManager>();
    Frame();
    return m;
}

// Flights that wait for the test to land them.
struct FlightStandIn {
    // The same index in both vectors belongs to the same gain, so a test can land flights in
    // whatever order it likes.
    std::vector<HudLink::Flight> flights;
    std::vector<std::function<void()>> landings;
    FlightStandIn() {
        HudLink::_pHooks().startMover = [this](const HudLink::Flight& f, std::function<void()> onLanded) {
            flights.push_back(f);
            landings.push_back(std::move(onLanded));
        };
    }
};

TEST(Balances, ANewPlayerStartsWithTheStartCoinsAndNoResources) {
    CurrencyManager* coins = StartCoins(25);
    StartResources();
    EXPECT_EQ(coins->_pInitialisationState(), InitialisationState::FINISHED);
    EXPECT_EQ(CurrencyManager::_pCoins(), 25);
    EXPECT_EQ(Held(), (Counts{{Res::WOOD, 0}, {Res::METAL, 0}, {Res::ROPE, 0}, {Res::COIN, 0}}));
    // Saving through the facade makes the managers write their keys; the default of -1 below would
    // expose a coin count that was not written.
    SaveDataFacade::Save();
    EXPECT_EQ(SaveDataFacade::GetInt("sk_c", -1), 25);
    // Pieces are type number, dash, count, joined by bars, so WOOD is 0, METAL 1, ROPE 2 and COIN
    // 3.
    EXPECT_EQ(SaveDataFacade::GetString("sk_res", std::string()), "0-0|1-0|2-0|3-0");
}

TEST(Balances, StoredCountsRoundTripAndUnreadablePiecesAreSkipped) {
    SaveDataFacade::SetString("sk_res", "0-12|1-3|2-0|3-0");
    StartResources();
    EXPECT_EQ(Held(), (Counts{{Res::WOOD, 12}, {Res::METAL, 3}, {Res::ROPE, 0}, {Res::COIN, 0}}));
    EXPECT_EQ(ResourceManager::ToStoredText(ResourceManager::_pResources()), "0-12|1-3|2-0|3-0");

    // One warning is expected per skipped piece. In the first text x, abc, type 7 and the missing
    // count after 2- fail, which leaves 0-3 and gives four warnings. A repeated type keeps its
    // first place but takes the later count, so ROPE-4 then ROPE-6 stays ahead of METAL with 6. In
    // 1--7 the first dash separates and the second is the sign, giving -7.
    struct Case {
        const char* text;
        Counts loaded;
        std::size_t warnings;
    } cases[] = {
        {"x-1|0-abc|0-3|7-5|2-", {{Res::WOOD, 3}}, 4},
        {"ROPE-4|1-2|ROPE-6", {{Res::ROPE, 6}, {Res::METAL, 2}}, 0},  // names count; the last count wins
        {"4-1|-1-2|0-99999999999|0-1.5|3", {}, 5},
        {"1--7", {{Res::METAL, -7}}, 0},
    };
    for (const Case& c : cases) {
        // A new capture per case keeps the warnings of earlier texts out of the count.
        Testing::LogCapture cap;
        const ResourceManager::Counts loaded = ResourceManager::FromStoredText(c.text);
        EXPECT_EQ(Counts(loaded.begin(), loaded.end()), c.loaded) << c.text;
        EXPECT_EQ(cap.Count(LogLevel::Warning), c.warnings) << c.text;
    }
}

TEST(Balances, TakingAResourceTakesWhatThereIs) {
    SaveDataFacade::SetString("sk_res", "0-0|1-3|2-4|3-0");
    StartResources();
    std::vector<std::pair<Res, int>> changes;
    ResourceManager::_OnResourceChanged += [&](Res t, int d) { changes.emplace_back(t, d); };
    EXPECT_TRUE(ResourceManager::TryGetResource(Res::ROPE, 10));
    EXPECT_EQ(*ResourceManager::_pResources().Find(Res::ROPE), 0);
    // The call above took the 4 that were held and still returned true. With the count at 0 this
    // one fails and raises no change event.
    EXPECT_FALSE(ResourceManager::TryGetResource(Res::ROPE, 10));
    EXPECT_FALSE(ResourceManager::TryGetResource(Res::WOOD, 1));
    // Asking for 0 while 3 are held succeeds and does raise an event, with a change of 0.
    EXPECT_TRUE(ResourceManager::TryGetResource(Res::METAL, 0));
    EXPECT_EQ(changes, (std::vector<std::pair<Res, int>>{{Res::ROPE, -4}, {Res::METAL, 0}}));
    EXPECT_EQ(*ResourceManager::_pResources().Find(Res::METAL), 3);
}

TEST(Balances, ACoinGainIsCreditedWhenItsIconLands) {
    StartCoins(0);
    std::vector<int> changes;
    CurrencyManager::_OnCoinValueChanged += [&](int d) { changes.push_back(d); };
    {
        FlightStandIn hud;
        HudLink::_pHooks().coinPosition = [] { return Platform::Vector3(1, 2, 0); };
        int pulses = 0;
        HudLink::_pHooks().pulseCoins = [&] { ++pulses; };
        CurrencyManager::AddCoin({5, 0, 5}, 5);
        // The gain is still in flight, so neither the count nor the listeners may know of it yet.
        EXPECT_EQ(CurrencyManager::_pCoins(), 0);
        EXPECT_TRUE(changes.empty());
        ASSERT_EQ(hud.flights.size(), 1u);
        const HudLink::Flight& f = hud.flights[0];
        EXPECT_EQ(f.type, ScreenLayerEffects::EMoverType::COIN);
        EXPECT_EQ(f.action, ScreenLayerEffects::EMoverAction::WORLD_TO_UI);
        EXPECT_EQ(f.from, Platform::Vector3(5, 0, 5));
        EXPECT_EQ(f.to, Platform::Vector3(1, 2, 0));
        EXPECT_GE(f.initialUpVelocity, 0.05f);
        EXPECT_LE(f.initialUpVelocity, 0.25f);
        EXPECT_GE(f.speed, 0.35f);
        EXPECT_LE(f.speed, 0.45f);
        // Landing does three things together: it credits the 5 coins, raises the change event and
        // pulses the coin display.
        hud.landings[0]();
        EXPECT_EQ(CurrencyManager::_pCoins(), 5);
        EXPECT_EQ(changes, std::vector<int>{5});
        EXPECT_EQ(pulses, 1);
    }
    // Without a HUD the gain lands at once.
    HudLink::_pHooks() = HudLink::Hooks();
    CurrencyManager::AddCoin({}, 3);
    // With startMover cleared there is nothing to wait for, so 5 + 3 is in place when AddCoin
    // returns.
    EXPECT_EQ(CurrencyManager::_pCoins(), 8);
    // Spending has no floor.
    CurrencyManager::DeductCoins(10);
    EXPECT_EQ(CurrencyManager::_pCoins(), -2);
    EXPECT_EQ(changes, (std::vector<int>{5, 3, -10}));
}

TEST(Balances, AResourceGainFliesToItsSlotAndMayMakeTheEntry) {
    SaveDataFacade::SetString("sk_res", "0-1");
    StartResources();
    FlightStandIn hud;
    std::vector<std::pair<Res, int>> created;
    // Only WOOD has a slot, so the ROPE gain has to ask for one first. It is created with amount 0
    // because the 2 are not credited until they land.
    HudLink::_pHooks().hasResourceSlot = [](Res t) { return t == Res::WOOD; };
    HudLink::_pHooks().createNewSlot = [&](Res t, int amount) { created.emplace_back(t, amount); };
    // The type number serves as x, which makes the slot recognisable in the flights: ROPE gives
    // (2, 9, 0).
    HudLink::_pHooks().slotPosition = [](Res t) { return Platform::Vector3(static_cast<float>(t), 9, 0); };
    ResourceManager::AddResource(Res::ROPE, 2, {4, 4, 4}, false);
    ResourceManager::AddResource(Res::WOOD, 3, {4, 4, 4}, true);
    EXPECT_EQ(created, (std::vector<std::pair<Res, int>>{{Res::ROPE, 0}}));
    ASSERT_EQ(hud.flights.size(), 2u);
    EXPECT_EQ(hud.flights[0].from, Platform::Vector3(2, 9, 0));  // not animated: from the slot to itself
    EXPECT_EQ(hud.flights[0].to, Platform::Vector3(2, 9, 0));
    EXPECT_EQ(hud.flights[0].type, ScreenLayerEffects::EMoverType::ROPE);
    EXPECT_EQ(hud.flights[1].from, Platform::Vector3(4, 4, 4));
    EXPECT_EQ(Held(), (Counts{{Res::WOOD, 1}}));
    // Landing in reverse order shows that each callback carries its own type and amount: wood
    // becomes 1 + 3 and the rope entry appears with 2.
    hud.landings[1]();
    hud.landings[0]();
    EXPECT_EQ(Held(), (Counts{{Res::WOOD, 4}, {Res::ROPE, 2}}));
    EXPECT_EQ(ResourceManager::ResourceToMoverType(Res::METAL), ScreenLayerEffects::EMoverType::METAL);
    EXPECT_EQ(ResourceManager::ResourceToMoverType(Res::COIN), ScreenLayerEffects::EMoverType::WOOD);
}

TEST(Balances, AManagerDestroyedWithItsSceneNoLongerSaves) {
    CurrencyManager* coins = StartCoins(4);
    SaveDataFacade::Save();
    RT().Destroy(coins->GetSceneObject(), true);
    CurrencyManager::DeductCoins(1);
    SaveDataFacade::Save();
    // The key still holds the 4 saved before the destruction, although coins were deducted and a
    // save ran since.
    EXPECT_EQ(SaveDataFacade::GetInt("sk_c", -1), 4);
    // A new scene's manager loads what was saved and saves again.
    StartCoins(0);
    EXPECT_EQ(CurrencyManager::_pCoins(), 4);
    CurrencyManager::DeductCoins(1);
    SaveDataFacade::Save();
    EXPECT_EQ(SaveDataFacade::GetInt("sk_c", -1), 3);
}

}  // namespace
