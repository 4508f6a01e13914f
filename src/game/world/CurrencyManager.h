#pragma once
#include "platform/Event.h"
#include "platform/math/Vector3.h"
#include "platform/reflection/Registry.h"
#include "startup/InitialisationObject.h"

// The coin balance, class-wide: a start-up job of the game scene loads it and writes it on
// every save. Gains are credited when their icon lands on the HUD; spending is at once.
class CurrencyManager : public InitialisationObject {
    PLATFORM_REFLECT(CurrencyManager, InitialisationObject, f.Field("_playerStartCoins", &Self::_playerStartCoins));

    // The balance of a new player.
    int _playerStartCoins = 0;

    // Carries the signed change.
    inline static Platform::Event<int> _OnCoinValueChanged;

    static int _pCoins() { return _coins; }
    static void AddCoin(const Platform::Vector3& fromPosition, int value);
    static void AddCoinUI(const Platform::Vector3& fromUIPosition, int value);
    // No lower bound: callers take at most the balance.
    static void DeductCoins(int amount);

    void Save();

protected:
    void startInitialising() override;

private:
    static void Land(int value);

    inline static int _coins = 0;
    static const bool resetRegistered_;
};
