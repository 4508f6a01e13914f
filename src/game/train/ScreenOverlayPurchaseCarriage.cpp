/*
 * Sells carriage levels and keeps the offer list in step with the saved unlock level. A purchase
 * reads level and price from the selected button itself, checks both and the coins, then pays,
 * stores the level, has GameManager add the carriage and refreshes the offers. The joystick is
 * faded out while the shop is open and back in on exit, so both screen hooks must run as a pair.
 */
#include "game/train/ScreenOverlayPurchaseCarriage.h"

#include <algorithm>
#include <string>
#include <vector>

#include "game/train/Carriage.h"
#include "game/world/CurrencyManager.h"
#include "game/world/GameManager.h"
#include "game/world/GlobalDefines.h"
#include "platform/Log.h"
#include "platform/text/Regional.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEventDispatcher.h"
#include "ui/audio/AudioHelper.h"

namespace {
std::string Prefixed(const std::string& text) { return ScreenOverlayPurchaseCarriage::DEBUG_LOG_PREFIX + text; }

// The offer's price: its first text below it, read without markup.
bool ReadPrice(const Platform::SceneObject& offer, int& cost) {
    const auto* text = offer.GetComponentInChildren<Platform::Text>();
    if (!text) return false;
    std::string visible;
    std::vector<Platform::RichText::Run> runs;
    std::vector<Platform::RichText::Link> links;
    // Markup is stripped first because TryParse needs the bare number; runs and links are thrown
    // away. A price that doesn't parse makes the purchase stop before any coins move.
    Platform::RichText::Parse(text->GetText(), visible, runs, links);
    return Platform::Numbers::TryParse(visible, cost);
}
}  // namespace

void ScreenOverlayPurchaseCarriage::OnShowScreen() {
    ScreenBaseT::OnShowScreen();
    if (_scrollRect) _scrollRect->SetVerticalNormalizedPosition(0);
    UpdatePurchase();
    GameManager::FadeJoystick(0, 0.25f, true);
}

void ScreenOverlayPurchaseCarriage::OnExitScreen() {
    ScreenBaseT::OnExitScreen();
    GameManager::FadeJoystick(1, 0.25f, true);
}

void ScreenOverlayPurchaseCarriage::OnBtnPurchaseCarriage() {
    Platform::UiEventDispatcher* dispatcher = Platform::UiEventDispatcher::Current();
    Platform::SceneObject* offer = dispatcher ? dispatcher->CurrentSelected() : nullptr;
    if (!offer) {
        Platform::Log::Warning(Prefixed(" OnBtnPurchaseCarriage: no selected offer"), this);
        return;
    }
    int level = 0;
    int cost = 0;
    // The object's name is data here: a button named "2" sells level 2, so renaming an offer
    // changes what it sells.
    if (!Platform::Numbers::TryParse(offer->Name(), level) || !ReadPrice(*offer, cost)) {
        Platform::Log::Error(Prefixed(" OnBtnPurchaseCarriage: offer without a whole-number level and price: " +
                                      offer->Name()),
                             this);
        return;
    }
    Platform::Log::Info(Prefixed(" purchase level:" + std::to_string(level) + " cost:" + std::to_string(cost)));
    // A level without a carriage type is refused before anything is paid.
    if (level < 1 || level > CONTENT_LEVEL_LIMIT) {
        Platform::Log::Warning(Prefixed(" purchase level out of range: " + std::to_string(level)), this);
        return;
    }
    // Exactly enough is enough: 50 coins buy an offer that costs 50.
    if (CurrencyManager::_pCoins() < cost) return;
    CurrencyManager::DeductCoins(cost);
    GameManager::_pSaveData()->_data->_carriageUnlockLevel = std::min(CONTENT_LEVEL_LIMIT, level);
    // Level 1 becomes STANDARD (0) and level 3 FIRSTCLASS (2); the range check above keeps the
    // cast inside the enum.
    GameManager::OnPurchaseCarriageByType(static_cast<Carriage::ECarriageType>(level - 1));
    AudioHelper::PlaySfx(GlobalDefines::AUDIO_SFX_CARRIAGE_PURCHASE);
    UpdatePurchase();
}

void ScreenOverlayPurchaseCarriage::OnBtnClose(bool playSound) {
    (void)playSound;
    AudioHelper::PlaySfx(GlobalDefines::AUDIO_SFX_BUTTON_CLICK);
    EndFlow();
}

void ScreenOverlayPurchaseCarriage::GiveReward() { EndFlow(); }

void ScreenOverlayPurchaseCarriage::UpdatePurchase() {
    const int level = GameManager::_pSaveData()->_data->_carriageUnlockLevel;
    Platform::Log::Info(Prefixed(" PURCHASE SAVED: " + std::to_string(level)));
    // Below level 2 nothing is switched, so markers and offers keep the state they already have.
    if (level < 2) return;
    // The two lists may differ in length, so the loop runs to the longer one and tests the index
    // against each.
    const std::size_t count = std::max(_lockedLevels.size(), _purchaseLevels.size());
    for (std::size_t i = 0; i < count; ++i) {
        const int index = static_cast<int>(i);
        if (i < _lockedLevels.size() && _lockedLevels[i]) _lockedLevels[i]->SetActive(index > level - 2 || index > 0);
        // At saved level 2 the offer at index 0 is hidden and those from index 1 on are shown; at
        // level 3 the first two are hidden.
        if (i < _purchaseLevels.size() && _purchaseLevels[i]) _purchaseLevels[i]->SetActive(index >= level - 1);
    }
}
