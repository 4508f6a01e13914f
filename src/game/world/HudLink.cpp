/*
 * Passes each HUD request to the matching hook, or gives a neutral answer when that hook is empty.
 * The calls share one set of hooks, which is filled through _pHooks and replaced with an empty set
 * when the run resets. Each hook is tested on its own, so some may be set while others are left
 * out.
 */
#include "game/world/HudLink.h"

#include "platform/Reset.h"

namespace {
HudLink::Hooks& State() {
    // Local, so it exists as soon as anyone asks, even while other statics are being set up.
    static HudLink::Hooks hooks;
    return hooks;
}
[[maybe_unused]] const bool kReset = Platform::ResetRegistry::Add([] { State() = HudLink::Hooks(); });
}  // namespace

HudLink::Hooks& HudLink::_pHooks() { return State(); }

void HudLink::StartFlight(const Flight& flight, std::function<void()> onLanded) {
    if (State().startMover) {
        State().startMover(flight, std::move(onLanded));
    } else if (onLanded) {
        // Without a mover the callback runs before StartFlight returns, so callers must not count
        // on a delay.
        onLanded();
    }
}

Platform::Vector3 HudLink::CoinPosition() { return State().coinPosition ? State().coinPosition() : Platform::Vector3(); }

void HudLink::PulseCoins() {
    if (State().pulseCoins) State().pulseCoins();
}

bool HudLink::HasResourceSlot(EResourceType type) {
    return State().hasResourceSlot && State().hasResourceSlot(type);
}

void HudLink::CreateNewSlot(EResourceType type, int initialAmount) {
    if (State().createNewSlot) State().createNewSlot(type, initialAmount);
}

Platform::Vector3 HudLink::SlotPosition(EResourceType type) {
    return State().slotPosition ? State().slotPosition(type) : Platform::Vector3();
}

void HudLink::PulseInventorySlot(EResourceType type) {
    if (State().pulseInventorySlot) State().pulseInventorySlot(type);
}

Platform::Sprite* HudLink::CurrencySprite() { return State().currencySprite ? State().currencySprite() : nullptr; }
