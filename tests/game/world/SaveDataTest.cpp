// The settings record: what a stored text loads as, what every save writes, and the tile records.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/world/GameManager.h"
#include "game/world/SaveData.h"
#include "game/world/Tile.h"
#include "persistence/SaveDataFacade.h"
#include "platform/SceneObject.h"
#include "platform/json/RecordJson.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"
#include "ui/audio/SoundFacade.h"
#include "ui/audio/SoundTestSupport.h"

using Platform::LogLevel;
using VeltoEngine::SaveData::SaveDataFacade;
using Json = nlohmann::ordered_json;
using Requirement = Tile::ResourceRequirement;
using Res = GlobalDefines::EResourceType;
using Spawn = TileSpawner::SpawnType;
using TileKind = TileSpawner::TileType;

namespace {

std::string Stored() { return SaveDataFacade::GetString(SaveData::SAVE_KEY, std::string("<none>")).value_or(""); }

// Gives nearly every member a value that differs from a fresh record, so that a member lost on the
// way through the JSON shows up. _volumeSet stays false, which keeps a load of this record from
// changing the sound channels, and the two volume fractions are left as constructed.
SaveData::Data FullRecord() {
    SaveData::Data d;
    SaveData::TileSaveData t;
    t._saveKey = "T-8_-16_CarriageStandard";
    t._isUnlocked = true;
    t._resources = Platform::Array<Requirement>{std::vector<Requirement>{{Res::METAL, 4}, {Res::COIN, 30}}};
    t._blueprintType = Spawn::Defence;
    t._tileType = TileKind::Claw;
    t._spawnedFromBluePrint = true;
    d._levelTileSaveData = {t};
    // The list above already holds its own copy of t, so changing the key here affects only the
    // safe-area record. The two records differ in key and agree in everything else.
    t._saveKey = "T-0_0_CarriageLivestock";
    d._safeAreaTileSaveData = {t};
    d._isFtueComplete = true;
    d._armoryBatLevel = 2;
    d._showFPS = true;
    d._playerCarryLimit = 3;
    d._trainCarriages = {Carriage::ECarriageType::STANDARD, Carriage::ECarriageType::FIRSTCLASS};
    d._stationStops = 17;
    d._carriageUnlockLevel = 3;
    d._rateMyAppLevel = 5;
    d._rateMyAppInterstitalSecondsGap = 60;
    d._useFailsafeRateMyApp = true;
    d._hasCancelledRateMyApp = true;
    d._hasRatedApp = true;
    d._volumeSet = false;
    d._langMenuActiveIndex = 4;
    d._hasSeen_NO_ADS_IAP_popup = true;
    return d;
}

// Runs one table of stored texts through the same steps: store, construct, look for the error,
// check the fields. The log check compares with the refused flag in both directions, so an
// accepted text that logs the error fails just like a refused one that stays silent.
TEST(SaveDataRecord, StoredTextsLoadAsTheRecordOrAreRefused) {
    const std::string full = Platform::RecordJson::Write(FullRecord());
    struct Case {
        const char* name;
        std::optional<std::string> stored;  // none: no key
        bool refused;
        std::function<void(const SaveData::Data&)> check;
    };
    // Shared by the cases with nothing to load and by the refused ones, which must end in the same
    // state. The unlock level is the odd one out: its default is 1, not 0.
    const auto defaults = [](const SaveData::Data& d) {
        EXPECT_TRUE(d._levelTileSaveData.empty());
        EXPECT_TRUE(d._safeAreaTileSaveData.empty());
        EXPECT_TRUE(d._trainCarriages.empty());
        EXPECT_EQ(d._stationStops, 0);
        EXPECT_FALSE(d._isFtueComplete);
        EXPECT_EQ(d._carriageUnlockLevel, 1);
    };
    // Refusal applies to the whole text. In the wrong-type case _isFtueComplete is a valid true
    // and comes before the bad _stationStops, yet the defaults check expects false, so nothing
    // read before the error may stay. An unknown member, by contrast, is skipped and its
    // neighbours still load.
    const Case cases[] = {
        {"no key", std::nullopt, false, defaults},
        {"empty text", std::string(), false, defaults},
        {"full record", full, false,
         [&](const SaveData::Data& d) {
             // Both sides come from RecordJson::Write, so this comparison shows that reading keeps
             // whatever writing put in. The two checks after it tie the result to the values set
             // in FullRecord; the size is asserted first because the last one indexes the list.
             EXPECT_EQ(Json::parse(Platform::RecordJson::Write(d)), Json::parse(full));
             ASSERT_EQ(d._levelTileSaveData.size(), 1u);
             EXPECT_EQ(d._levelTileSaveData[0]._resources[1], (Requirement{Res::COIN, 30}));
         }},
        {"unlock level 0", R"({"_carriageUnlockLevel": 0})", false,
         [](const SaveData::Data& d) { EXPECT_EQ(d._carriageUnlockLevel, 1); }},
        {"unlock level 2", R"({"_carriageUnlockLevel": 2})", false,
         [](const SaveData::Data& d) { EXPECT_EQ(d._carriageUnlockLevel, 2); }},
        {"a missing member", R"({"_stationStops": 4, "_showFPS": true})", false,
         [](const SaveData::Data& d) {
             EXPECT_EQ(d._stationStops, 4);
             EXPECT_TRUE(d._showFPS);
             EXPECT_EQ(d._playerCarryLimit, 0);
             // An absent unlock level ends as 1, as a stored 0 does in the case above, while a
             // stored 2 is kept. Other absent numbers, such as the carry limit, simply stay 0.
             EXPECT_EQ(d._carriageUnlockLevel, 1);
         }},
        {"an unknown member", R"({"_later": {"x": [1]}, "_stationStops": 2})", false,
         [](const SaveData::Data& d) { EXPECT_EQ(d._stationStops, 2); }},
        {"broken JSON", "{", true, defaults},
        {"not an object", "[1]", true, defaults},
        {"a member of the wrong type", R"({"_isFtueComplete": true, "_stationStops": "x"})", true, defaults},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!first) {  // each case as a run of its own
            Testing::StopTestRuntime();
            Testing::StartTestRuntime();
        }
        first = false;
        // The text has to be stored before the record is constructed, because construction is what
        // loads it. The log capture also has to start before that, or the refusal message would be
        // missed.
        if (c.stored) SaveDataFacade::SetString(SaveData::SAVE_KEY, *c.stored);
        Testing::LogCapture cap;
        SaveData record;
        ASSERT_NE(record._data, nullptr);
        EXPECT_EQ(cap.Has(LogLevel::Error, "[SaveData] Load: Cannot read the stored record: "), c.refused);
        c.check(*record._data);
        if (c.refused) {
            // The player's text outlives save events until real tile records are written.
            SaveDataFacade::Save();
            EXPECT_EQ(Stored(), *c.stored);
            // Even an empty list ends the protection of the refused text. SetLevelTileData writes
            // the record itself, with no Save call in between, so the stored text is now a valid
            // record built from the defaults.
            record.SetLevelTileData({});
            const Json written = Json::parse(Stored());
            EXPECT_EQ(written["_carriageUnlockLevel"], 1);
            EXPECT_TRUE(written["_levelTileSaveData"].empty());
        }
    }
}

TEST(SaveDataRecord, EverySaveWritesTheNineteenKeysInOrder) {
    SaveData* record = GameManager::_pSaveData();
    EXPECT_EQ(GameManager::_pSaveData(), record);  // made on the first call only
    record->_data->_stationStops = 6;
    // Only the facade is called here, not the record. The changed _stationStops must still reach
    // the stored text, so the record has to take part in every facade save by itself.
    SaveDataFacade::Save();
    const Json j = Json::parse(Stored());
    // The key order can be checked because Json is ordered_json, which keeps members as they stand
    // in the text. The plain nlohmann::json type would return them sorted by name.
    std::vector<std::string> keys;
    for (const auto& [k, v] : j.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "_levelTileSaveData", "_safeAreaTileSaveData", "_isFtueComplete", "_armoryBatLevel",
                        "_showFPS", "_playerCarryLimit", "_trainCarriages", "_stationStops", "_carriageUnlockLevel",
                        "_rateMyAppLevel", "_rateMyAppInterstitalSecondsGap", "_useFailsafeRateMyApp",
                        "_hasCancelledRateMyApp", "_hasRatedApp", "_musicVolFrac", "_soundfxVolFrac", "_volumeSet",
                        "_langMenuActiveIndex", "_hasSeen_NO_ADS_IAP_popup"}));
    EXPECT_EQ(j["_stationStops"], 6);
}

TEST(SaveDataRecord, VolumesAreCopiedOnEverySaveButAppliedOnlyWhenSet) {
    using Ch = SoundFacade::eVolumeChannels;
    Testing::SoundWorld world;
    world.Make();
    // The live levels 0.7 and 0.6 differ from the stored 0.2 and 0.3, so the checks can tell
    // levels left alone from levels applied by the load.
    SoundFacade::SetVolumeLevel(Ch::MUSIC_MASTER, 0.7f);
    SoundFacade::SetVolumeLevel(Ch::SFX_MASTER, 0.6f);
    SaveDataFacade::SetString(SaveData::SAVE_KEY, R"({"_musicVolFrac": 0.2, "_soundfxVolFrac": 0.3})");
    {
        SaveData record;
        EXPECT_FLOAT_EQ(SoundFacade::GetVolumeLevel(Ch::MUSIC_MASTER), 0.7f);
        EXPECT_FLOAT_EQ(SoundFacade::GetVolumeLevel(Ch::SFX_MASTER), 0.6f);
        // Only the music level changes after the load. The save must then write 0.5 and 0.6, the
        // levels the channels have at that moment, and neither the 0.2 and 0.3 that were loaded
        // nor the 0.7 from before.
        SoundFacade::SetVolumeLevel(Ch::MUSIC_MASTER, 0.5f);
        SaveDataFacade::Save();
        const Json j = Json::parse(Stored());
        EXPECT_FLOAT_EQ(j["_musicVolFrac"].get<float>(), 0.5f);
        EXPECT_FLOAT_EQ(j["_soundfxVolFrac"].get<float>(), 0.6f);
    }
    SaveDataFacade::SetString(SaveData::SAVE_KEY,
                              R"({"_musicVolFrac": 0.2, "_soundfxVolFrac": 0.3, "_volumeSet": true})");
    SaveData record;
    EXPECT_FLOAT_EQ(SoundFacade::GetVolumeLevel(Ch::MUSIC_MASTER), 0.2f);
    EXPECT_FLOAT_EQ(SoundFacade::GetVolumeLevel(Ch::SFX_MASTER), 0.3f);
}

// The save key is built from the two positions and the tag of the parent carriage: 8, -16 and
// "CarriageStandard" give "T-8_-16_CarriageStandard". The tile therefore has to be parented, and
// the carriage tagged, before a record is taken.
Tile* MakeTile(Platform::SceneObject* carriage, int x, int z) {
    auto* o = Platform::SceneObject::Create("Tile");
    o->GetTransform()->SetParent(carriage->GetTransform());
    auto* tile = o->AddComponent<Tile>();
    tile->_xPos = x;
    tile->_zPos = z;
    return tile;
}

TEST(SaveDataRecord, TileRecordsAreCopiesFoundByTheirFirstKey) {
    auto* carriage = Platform::SceneObject::Create("Carriage");
    carriage->SetTag("CarriageStandard");
    Tile* a = MakeTile(carriage, 8, -16);
    a->_isUnlocked = true;
    a->_runtimeResourceRequirements = Platform::Array<Requirement>{std::vector<Requirement>{{Res::WOOD, 5}}};
    Tile* twin = MakeTile(carriage, 8, -16);  // the same key
    twin->_runtimeResourceRequirements = Platform::Array<Requirement>{std::vector<Requirement>{{Res::ROPE, 1}}};
    Tile* b = MakeTile(carriage, 0, 8);
    b->_spawnedType = Spawn::Collection;
    b->_tileType = TileKind::Tree;

    SaveData record;
    Testing::LogCapture cap;
    record.SetLevelTileData({a, nullptr, twin, b});
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[SaveData]  SAVEDUMP: SetTileData START "));
    // Four entries give three records. The null is skipped, while the twin keeps a record of its
    // own although its key equals that of the first tile.
    ASSERT_EQ(record._data->_levelTileSaveData.size(), 3u);
    EXPECT_EQ(Json::parse(Stored())["_levelTileSaveData"][0]["_saveKey"], "T-8_-16_CarriageStandard");

    // The outputs start with values other than the expected ones, so the checks below prove that
    // the lookup wrote them. With two records under this key the first one wins: the resources
    // must be the 5 WOOD of a, not the 1 ROPE of the twin.
    bool unlocked = false, fromBlueprint = true;
    std::optional<Platform::Array<Requirement>> resources;
    Spawn spawn = Spawn::All;
    TileKind kind = TileKind::Wheel;
    ASSERT_TRUE(record.TryGetLevelTileData("T-8_-16_CarriageStandard", unlocked, resources, spawn, kind, fromBlueprint));
    EXPECT_TRUE(unlocked);
    ASSERT_TRUE(resources.has_value());
    EXPECT_EQ(*resources, (Platform::Array<Requirement>{std::vector<Requirement>{{Res::WOOD, 5}}}));
    EXPECT_FALSE(fromBlueprint);
    // Paying into the tile after the save changes neither the record nor the twin's.
    a->_runtimeResourceRequirements[0]._amount = 1;
    EXPECT_EQ(record._data->_levelTileSaveData[0]._resources[0]._amount, 5);

    // A blueprint type alone reads as spawned from a blueprint.
    ASSERT_TRUE(record.TryGetLevelTileData("T-0_8_CarriageStandard", unlocked, resources, spawn, kind, fromBlueprint));
    EXPECT_EQ(spawn, Spawn::Collection);
    EXPECT_EQ(kind, TileKind::Tree);
    EXPECT_TRUE(fromBlueprint);

    // Unknown and differently cased keys find nothing and reset the outputs.
    EXPECT_FALSE(record.TryGetLevelTileData("t-0_8_CarriageStandard", unlocked, resources, spawn, kind, fromBlueprint));
    EXPECT_FALSE(unlocked);
    EXPECT_FALSE(resources.has_value());
    EXPECT_EQ(spawn, Spawn::None);
    EXPECT_EQ(kind, TileKind::Blank);
    EXPECT_FALSE(fromBlueprint);
}

}  // namespace
