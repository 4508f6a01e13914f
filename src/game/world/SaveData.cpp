/*
 * Keeps the settings record in memory and moves it to and from the save store as JSON text. The
 * constructor loads the record first and subscribes to the save event after that, so a save event
 * finds loaded data. Tiles enter through the two setters, which rebuild a list from live tiles and
 * save at once, and leave through the lookups by save key, which copy values out. The sound
 * volumes belong to SoundFacade: loading pushes them there and saving reads them back.
 * keepStoredText_ links the two directions, holding back writes after a stored text could not be
 * read.
 */
#include "game/world/SaveData.h"

#include "persistence/SaveDataFacade.h"
#include "platform/Log.h"
#include "platform/json/RecordJson.h"
#include "ui/audio/SoundFacade.h"

using VeltoEngine::SaveData::SaveDataFacade;
using Channel = SoundFacade::eVolumeChannels;

// The strings are the names under which values stand in the stored text, so changing one cuts the
// field off from saves already written under the old name.
PLATFORM_REGISTER(SaveData::TileSaveData, void,
    f.Field("_saveKey", &Self::_saveKey);
    f.Field("_isUnlocked", &Self::_isUnlocked);
    f.Field("_resources", &Self::_resources);
    f.Field("_blueprintType", &Self::_blueprintType);
    f.Field("_tileType", &Self::_tileType);
    f.Field("_spawnedFromBluePrint", &Self::_spawnedFromBluePrint));
PLATFORM_REGISTER(SaveData::ClawSaveData, void,
    f.Field("_saveKey", &Self::_saveKey);
    f.Field("_isUnlocked", &Self::_isUnlocked));
PLATFORM_REGISTER(SaveData::Data, void,
    f.Field("_levelTileSaveData", &Self::_levelTileSaveData);
    f.Field("_safeAreaTileSaveData", &Self::_safeAreaTileSaveData);
    f.Field("_isFtueComplete", &Self::_isFtueComplete);
    f.Field("_armoryBatLevel", &Self::_armoryBatLevel);
    f.Field("_showFPS", &Self::_showFPS);
    f.Field("_playerCarryLimit", &Self::_playerCarryLimit);
    f.Field("_trainCarriages", &Self::_trainCarriages);
    f.Field("_stationStops", &Self::_stationStops);
    f.Field("_carriageUnlockLevel", &Self::_carriageUnlockLevel);
    f.Field("_rateMyAppLevel", &Self::_rateMyAppLevel);
    f.Field("_rateMyAppInterstitalSecondsGap", &Self::_rateMyAppInterstitalSecondsGap);
    f.Field("_useFailsafeRateMyApp", &Self::_useFailsafeRateMyApp);
    f.Field("_hasCancelledRateMyApp", &Self::_hasCancelledRateMyApp);
    f.Field("_hasRatedApp", &Self::_hasRatedApp);
    f.Field("_musicVolFrac", &Self::_musicVolFrac);
    f.Field("_soundfxVolFrac", &Self::_soundfxVolFrac);
    f.Field("_volumeSet", &Self::_volumeSet);
    f.Field("_langMenuActiveIndex", &Self::_langMenuActiveIndex);
    f.Field("_hasSeen_NO_ADS_IAP_popup", &Self::_hasSeen_NO_ADS_IAP_popup));

SaveData::SaveData() : self_(std::make_shared<SaveData*>(this)) {
    Load();
    // Through a slot the destructor empties, so a record gone never runs and its end need not
    // reach the facade (which may already be reset when the run ends).
    SaveDataFacade::_pOnSave() += [self = self_] {
        if (*self) (*self)->Save();
    };
}

SaveData::~SaveData() { *self_ = nullptr; }

void SaveData::Load() {
    // Starts from a fresh default record on each load, so nothing from an earlier load shows
    // through when the store has no text for the key.
    _data = std::make_unique<Data>();
    keepStoredText_ = false;
    ReadStored();
    // Also for a first start and a refused text: the shop starts at level 1 either way.
    if (_data->_carriageUnlockLevel == 0) _data->_carriageUnlockLevel = 1;
}

void SaveData::ReadStored() {
    // No key means a first start: the defaults stay and keepStoredText_ stays false, so the next
    // save may write a new record.
    if (!SaveDataFacade::HasKey(SAVE_KEY)) return;
    const std::string text = SaveDataFacade::GetString(SAVE_KEY, std::string()).value_or(std::string());
    if (text.empty()) return;
    std::string error;
    if (!Platform::RecordJson::Read(text, *_data, error)) {
        // The player's text stays in the store until the game has real tile records to write.
        Platform::Log::Error(std::string(LOG_TAG) + "Load: Cannot read the stored record: " + error);
        keepStoredText_ = true;
        return;
    }
    // Without this flag the stored fractions are left alone. A default record holds 0 for both,
    // and applying that would silence music and effects.
    if (_data->_volumeSet) {
        SoundFacade::SetVolumeLevel(Channel::SFX_MASTER, _data->_soundfxVolFrac);
        SoundFacade::SetVolumeLevel(Channel::MUSIC_MASTER, _data->_musicVolFrac);
    }
}

void SaveData::Save() {
    if (!_data) return;
    // The volumes are copied before the keepStoredText_ test, so the record in memory stays
    // current even while writing to the store is held back.
    _data->_musicVolFrac = SoundFacade::GetVolumeLevel(Channel::MUSIC_MASTER);
    _data->_soundfxVolFrac = SoundFacade::GetVolumeLevel(Channel::SFX_MASTER);
    if (keepStoredText_) return;
    SaveDataFacade::SetString(SAVE_KEY, Platform::RecordJson::Write(*_data));
}

void SaveData::SetTileData(std::vector<TileSaveData>& target, const std::vector<Tile*>& tiles) {
    Platform::Log::Info(std::string(LOG_TAG) + " SAVEDUMP: SetTileData START ");
    // The list is rebuilt, not merged: a tile missing from the argument loses its record. Null
    // entries are skipped, and the order of the rest is kept, which matters when two tiles share a
    // key because the lookup stops at the first.
    target.clear();
    for (const Tile* tile : tiles) {
        if (!tile) continue;
        TileSaveData record;
        record._saveKey = tile->_pSaveKey();
        // Takes the raw flag, not _pIsUnlocked(), which also wants an active object. An unlocked
        // tile that is switched off at this moment is still stored as unlocked.
        record._isUnlocked = tile->_isUnlocked;
        // A copy: the list later becomes a tile's run-time array, and two tiles may share a key.
        record._resources = tile->_runtimeResourceRequirements;
        record._blueprintType = tile->_spawnedType;
        record._tileType = tile->_tileType;
        record._spawnedFromBluePrint = tile->_spawnedFromBluePrint;
        target.push_back(std::move(record));
    }
}

void SaveData::SetLevelTileData(const std::vector<Tile*>& tiles) {
    if (!_data) return;
    SetTileData(_data->_levelTileSaveData, tiles);
    // Must come before Save(), which would otherwise return without writing. From here on the new
    // record replaces a text that could not be read.
    keepStoredText_ = false;
    Save();
}

void SaveData::SetSafeAreaTileData(const std::vector<Tile*>& tiles) {
    if (!_data) return;
    // Leaves keepStoredText_ as it is, so after a refused load the safe-area records change in
    // memory only, until level tiles are set.
    SetTileData(_data->_safeAreaTileSaveData, tiles);
    Save();
}

bool SaveData::TryGetTileData(const std::string& saveKey, const std::vector<TileSaveData>& list,
                              const TileSaveData*& record) {
    record = nullptr;
    for (const TileSaveData& r : list) {
        if (r._saveKey == saveKey) {
            // Points into the list itself, so it holds only until the list changes. The lookups
            // below copy what they need before returning.
            record = &r;
            return true;
        }
    }
    return false;
}

bool SaveData::TryGetLevelTileData(const std::string& saveKey, bool& isUnlocked,
                                   std::optional<Platform::Array<Tile::ResourceRequirement>>& resources,
                                   TileSpawner::SpawnType& spawnType, TileSpawner::TileType& tileType,
                                   bool& spawnedFromBluePrint) const {
    // The outputs are reset before the search, so a caller whose key is not found sees a locked,
    // blank tile and no resources instead of leftovers.
    isUnlocked = false;
    resources.reset();
    spawnType = TileSpawner::SpawnType::None;
    tileType = TileSpawner::TileType::Blank;
    spawnedFromBluePrint = false;
    const TileSaveData* record = nullptr;
    if (!_data || !TryGetTileData(saveKey, _data->_levelTileSaveData, record)) return false;
    isUnlocked = record->_isUnlocked;
    resources = record->_resources;
    spawnType = record->_blueprintType;
    tileType = record->_tileType;
    spawnedFromBluePrint = record->_spawnedFromBluePrint || record->_blueprintType != TileSpawner::SpawnType::None;
    return true;
}

bool SaveData::TryGetSafeAreaTileData(const std::string& saveKey, bool& isUnlocked,
                                      std::optional<Platform::Array<Tile::ResourceRequirement>>& resources) const {
    isUnlocked = false;
    resources.reset();
    const TileSaveData* record = nullptr;
    if (!_data || !TryGetTileData(saveKey, _data->_safeAreaTileSaveData, record)) return false;
    isUnlocked = record->_isUnlocked;
    resources = record->_resources;
    return true;
}

void SaveData::ClearLevelTileData() {
    if (_data) _data->_levelTileSaveData.clear();
    SaveDataFacade::Save();
}

void SaveData::ClearSafeAreaTileData() {
    if (_data) _data->_safeAreaTileSaveData.clear();
    SaveDataFacade::Save();
}
