#pragma once
#include <functional>

#include "game/screens/ScreenLayerEffects.h"
#include "game/world/GlobalDefines.h"
#include "platform/math/Vector3.h"

namespace Platform {
class Sprite;
}

// What coin and resource gains need of the HUD: the flight of an icon to a counter, the
// counters' positions and pulses, and the resource slots. The HUD sets these hooks when it
// registers. A flight without a HUD lands at once, so a gain is never lost; the other
// queries then answer the zero vector, false or none and the pulses do nothing.
class HudLink {
public:
    using EResourceType = GlobalDefines::EResourceType;

    struct Flight {
        Platform::Vector3 from;
        Platform::Vector3 to;
        float initialUpVelocity = 0;
        float initialUpDuration = 0;
        float speed = 0;
        float delay = 0;
        ScreenLayerEffects::EMoverType type = ScreenLayerEffects::EMoverType::WOOD;
        ScreenLayerEffects::EMoverAction action = ScreenLayerEffects::EMoverAction::WORLD_TO_UI;
    };

    struct Hooks {
        // Runs `onLanded` once, when the icon arrives.
        std::function<void(const Flight&, std::function<void()> onLanded)> startMover;
        std::function<Platform::Vector3()> coinPosition;
        std::function<void()> pulseCoins;
        std::function<bool(EResourceType)> hasResourceSlot;
        std::function<void(EResourceType, int initialAmount)> createNewSlot;
        std::function<Platform::Vector3(EResourceType)> slotPosition;
        std::function<void(EResourceType)> pulseInventorySlot;
        std::function<Platform::Sprite*()> currencySprite;
    };

    HudLink() = delete;

    // Set by the HUD; cleared at every reset of the run.
    static Hooks& _pHooks();

    static void StartFlight(const Flight& flight, std::function<void()> onLanded);
    static Platform::Vector3 CoinPosition();
    static void PulseCoins();
    static bool HasResourceSlot(EResourceType type);
    static void CreateNewSlot(EResourceType type, int initialAmount);
    static Platform::Vector3 SlotPosition(EResourceType type);
    static void PulseInventorySlot(EResourceType type);
    static Platform::Sprite* CurrencySprite();
};
