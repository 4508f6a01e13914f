/*
 * Declares a data asset with three start values, each registered for reflection under its own
 * field name and exposed through a getter that returns a copy, so code outside the class can read
 * the values but not change them.
 */
#pragma once
#include "platform/assets/DataAsset.h"
#include "platform/reflection/Registry.h"

// Start values made in the editor; nothing in the game reads them.
class GameData : public Platform::DataAsset {
    PLATFORM_REFLECT(GameData, Platform::DataAsset,
        f.Field("_startMoney", &GameData::_startMoney);
        f.Field("_startGems", &GameData::_startGems);
        f.Field("_chunkBuyInterval", &GameData::_chunkBuyInterval));

    static constexpr const char* LOG_TAG = "[GameData] ";

    double _pStartMoney() const { return _startMoney; }
    double _pStartGems() const { return _startGems; }
    float _pChunkBuyInterval() const { return _chunkBuyInterval; }

private:
    double _startMoney = 0;
    double _startGems = 0;
    float _chunkBuyInterval = 0;
};
