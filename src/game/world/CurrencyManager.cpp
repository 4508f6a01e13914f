/*
 * Keeps the coin balance in step with the save data and the HUD. The start-up job reads the
 * balance first and then hooks Save to the save event. AddCoin and AddCoinUI only launch an icon
 * flight whose callback, Land, changes the balance and raises the event, while DeductCoins does
 * both within the call.
 */
#include "game/world/CurrencyManager.h"

#include "game/world/GlobalDefines.h"
#include "game/world/HudLink.h"
#include "persistence/SaveDataFacade.h"
#include "platform/Random.h"
#include "platform/Reset.h"
#include "ui/audio/AudioHelper.h"

using VeltoEngine::SaveData::SaveDataFacade;

const bool CurrencyManager::resetRegistered_ = Platform::ResetRegistry::Add([] {
    _coins = 0;
    _OnCoinValueChanged.Clear();
});

void CurrencyManager::startInitialising() {
    InitialisationObject::startInitialising();
    _currentState = InitialisationState::INITIALISING;
    // The second argument is the balance used when nothing is stored. Subscribing after this read
    // keeps a save from writing the initial 0 over the stored amount.
    _coins = SaveDataFacade::GetInt(GlobalDefines::SK_COINS, _playerStartCoins);
    // Bound to this job, so a manager destroyed with its scene drops out of the save.
    SaveDataFacade::_pOnSave() += Platform::Callback<void()>(this, &CurrencyManager::Save);
    _currentState = InitialisationState::FINISHED;
}

void CurrencyManager::Save() { SaveDataFacade::SetInt(GlobalDefines::SK_COINS, _coins); }

void CurrencyManager::Land(int value) {
    HudLink::PulseCoins();
    AudioHelper::PlaySfx(GlobalDefines::AUDIO_SFX_COIN_GAIN);
    _coins += value;
    // Raised after the addition, so a listener that reads _pCoins sees the new total: 10 coins
    // plus 5 gives 15, with 5 passed here.
    _OnCoinValueChanged.Raise(value);
}

void CurrencyManager::AddCoin(const Platform::Vector3& fromPosition, int value) {
    HudLink::Flight flight;
    flight.from = fromPosition;
    flight.to = HudLink::CoinPosition();
    flight.initialUpVelocity = Platform::Random::Range(0.05f, 0.25f);
    flight.initialUpDuration = 0.2f;
    flight.speed = Platform::Random::Range(0.35f, 0.45f);
    flight.type = ScreenLayerEffects::EMoverType::COIN;
    flight.action = ScreenLayerEffects::EMoverAction::WORLD_TO_UI;
    // The value is captured by copy because the flight outlives this call.
    HudLink::StartFlight(flight, [value] { Land(value); });
}

void CurrencyManager::AddCoinUI(const Platform::Vector3& fromUIPosition, int value) {
    HudLink::Flight flight;
    flight.from = fromUIPosition;
    flight.to = HudLink::CoinPosition();
    flight.initialUpVelocity = 0.25f;
    flight.initialUpDuration = 0;
    flight.speed = Platform::Random::Range(0.4f, 0.55f);
    flight.type = ScreenLayerEffects::EMoverType::COIN;
    flight.action = ScreenLayerEffects::EMoverAction::UI_TO_UI;
    HudLink::StartFlight(flight, [value] { Land(value); });
}

void CurrencyManager::DeductCoins(int amount) {
    _coins -= amount;
    _OnCoinValueChanged.Raise(-amount);
}
