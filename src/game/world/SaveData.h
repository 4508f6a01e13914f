#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/train/Carriage.h"
#include "game/world/Tile.h"
#include "game/world/TileSpawner.h"
#include "platform/reflection/Array.h"

// The game's settings record: one JSON text under "uzenti_sd" in the global save group, holding
// the train's tile records and a handful of settings. Reached through GameManager::_pSaveData.
class SaveData {
public:
    static constexpr const char* LOG_TAG = "[SaveData] ";
    static constexpr const char* SAVE_KEY = "uzenti_sd";

    struct TileSaveData {
        std::string _saveKey;
        bool _isUnlocked = false;
        Platform::Array<Tile::ResourceRequirement> _resources;
        TileSpawner::SpawnType _blueprintType = TileSpawner::SpawnType::None;
        TileSpawner::TileType _tileType = TileSpawner::TileType::Blank;
        bool _spawnedFromBluePrint = false;
    };

    struct ClawSaveData {
        std::string _saveKey;
        bool _isUnlocked = false;
    };

    // Its field names are the JSON keys, in this order.
    struct Data {
        std::vector<TileSaveData> _levelTileSaveData;
        std::vector<TileSaveData> _safeAreaTileSaveData;
        bool _isFtueComplete = false;
        int _armoryBatLevel = 0;
        bool _showFPS = false;
        int _playerCarryLimit = 0;
        std::vector<Carriage::ECarriageType> _trainCarriages;
        int _stationStops = 0;
        int _carriageUnlockLevel = 0;
        int _rateMyAppLevel = 0;
        int _rateMyAppInterstitalSecondsGap = 0;
        bool _useFailsafeRateMyApp = false;
        bool _hasCancelledRateMyApp = false;
        bool _hasRatedApp = false;
        float _musicVolFrac = 0;
        float _soundfxVolFrac = 0;
        bool _volumeSet = false;
        int _langMenuActiveIndex = 0;
        bool _hasSeen_NO_ADS_IAP_popup = false;
    };

    // Loads, then writes itself on every save event.
    SaveData();
    ~SaveData();
    SaveData(const SaveData&) = delete;
    SaveData& operator=(const SaveData&) = delete;

    void Load();
    void Save();

    void SetLevelTileData(const std::vector<Tile*>& tiles);
    void SetSafeAreaTileData(const std::vector<Tile*>& tiles);
    // On success the outputs take the record's values (resources as a copy); a record with a
    // blueprint type reads as spawned from a blueprint.
    bool TryGetLevelTileData(const std::string& saveKey, bool& isUnlocked,
                             std::optional<Platform::Array<Tile::ResourceRequirement>>& resources,
                             TileSpawner::SpawnType& spawnType, TileSpawner::TileType& tileType,
                             bool& spawnedFromBluePrint) const;
    bool TryGetSafeAreaTileData(const std::string& saveKey, bool& isUnlocked,
                                std::optional<Platform::Array<Tile::ResourceRequirement>>& resources) const;
    // The first record of the list with exactly that key.
    static bool TryGetTileData(const std::string& saveKey, const std::vector<TileSaveData>& list,
                               const TileSaveData*& record);
    void ClearLevelTileData();
    void ClearSafeAreaTileData();

    std::unique_ptr<Data> _data;

private:
    void ReadStored();
    void SetTileData(std::vector<TileSaveData>& target, const std::vector<Tile*>& tiles);

    std::shared_ptr<SaveData*> self_;
    // Set when the stored text was refused: it is left as it is until real tile records arrive.
    bool keepStoredText_ = false;
};
