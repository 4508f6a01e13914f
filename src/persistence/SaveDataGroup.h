#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/seams/JobCounter.h"
#include "persistence/ISaveDataBackend.h"
#include "persistence/ISaveDataGroup.h"
#include "persistence/SimpleDataSerializer.h"

class VeltoDebugMenu;

namespace VeltoEngine::SaveData {

// Typed keys over a backend. Each value lives under the key's full key (the group id and "_"
// before it when keys are prefixed); beside the values the group keeps its key list, every key
// with its type, stored as "key:TYPE;key:TYPE" under the full key of "SDGKLK". The list tells
// the group after a restart which keys it owns, and lets it drop keys whose values vanished.
//
// Values are never cached: every get reads the backend. The list is written once per outermost
// change of it.
class SaveDataGroup : public ISaveDataGroup, public std::enable_shared_from_this<SaveDataGroup> {
public:
    enum class EValueType {
        UNKNOWN = -1,
        NULL_ = 0,
        INT = 1,
        FLOAT = 2,
        STRING = 3,
        BOOL = 4,
        LONG = 5,
        ULONG = 6,
        DOUBLE = 7,
        DATE_TIME = 8,
    };
    // The member's name ("NULL" for NULL_).
    static std::string ValueTypeName(EValueType valueType);

    struct ValueTypeData {
        explicit ValueTypeData(EValueType valueType);
        ValueTypeData(EValueType valueType, std::string serializedTypeId);

        EValueType _valueType;
        std::string _serializedTypeId;
    };

    // One registered key.
    struct KeyData {
        std::string _key;      // as callers name it
        std::string _fullKey;  // in the backend
        EValueType _valueType = EValueType::UNKNOWN;
        bool _isDebugLocked = false;
    };
    using KeyDataPtr = std::shared_ptr<KeyData>;

    class DebugMenu;
    class DebugMenu_Key;

    inline static const std::string KEY_LIST_KEY = "SDGKLK";
    static constexpr char KEY_LIST_KEY_SEPARATOR = ';';
    static constexpr char KEY_LIST_TYPE_SEPARATOR = ':';
    // UNKNOWN, INT, FLOAT, STRING, BOOL, LONG, ULONG, DOUBLE, DATE_TIME; NULL has no entry.
    static const std::vector<ValueTypeData> s_valueTypeData;
    // The one serializer of every key list (';', ':', "null"); fresh after a reset.
    static SimpleDataSerializer& s_keyListSerializer();

    static const ValueTypeData* GetValueTypeData(EValueType valueType);
    static const ValueTypeData* GetValueTypeData(std::string_view serializedValueTypeid);

    // Throws std::invalid_argument "Invalid save data key: <key>" for a key holding ':' or ';'.
    static void ValidateKey(const std::string& key);

    // Sets nothing; nothing uses it.
    SaveDataGroup();
    // Reads the stored key list when a backend is available; otherwise the first operation that
    // finds one does.
    SaveDataGroup(std::string groupId, bool isPrefixKeys);
    ~SaveDataGroup() override = default;
    SaveDataGroup(const SaveDataGroup&) = delete;
    SaveDataGroup& operator=(const SaveDataGroup&) = delete;

    const std::string& _pGroupId() const { return _groupId; }
    bool _pIsPrefixKeys() const { return _isPrefixKeys; }
    bool _pIsDeleted() const { return _isDeleted; }
    void _pIsDeleted(bool value) { _isDeleted = value; }
    // The group's own backend, else the facade's default one; may be none.
    std::shared_ptr<ISaveDataBackend> _pBackend() const;
    const std::shared_ptr<ISaveDataBackend>& _pNonDefaultBackend() const { return _nonDefaultBackend; }
    void _pNonDefaultBackend(std::shared_ptr<ISaveDataBackend> value);
    // A new backend starts a new key list, read from it.
    void SetNonDefaultBackend(std::shared_ptr<ISaveDataBackend> newBackend);
    void SetDefaultBackend() { SetNonDefaultBackend(nullptr); }

    std::string GetFullKey(const std::string& key) const;
    std::string _pLogTag() const { return "[SaveDataGroup(" + _groupId + ")] "; }

    // --- ISaveDataGroup ---
    // Without a backend: false.
    bool HasKey(const std::string& key) override;
    bool GetBool(const std::string& key, bool defaultValue) override;
    std::int32_t GetInt(const std::string& key, std::int32_t defaultValue) override;
    std::int64_t GetLong(const std::string& key, std::int64_t defaultValue) override;
    std::uint64_t GetULong(const std::string& key, std::uint64_t defaultValue) override;
    float GetFloat(const std::string& key, float defaultValue) override;
    double GetDouble(const std::string& key, double defaultValue) override;
    std::optional<std::string> GetString(const std::string& key,
                                         const std::optional<std::string>& defaultValue) override;
    Platform::DateTime GetDateTime(const std::string& key, Platform::DateTime defaultValue) override;
    void SetBool(const std::string& key, bool value) override;
    void SetInt(const std::string& key, std::int32_t value) override;
    void SetLong(const std::string& key, std::int64_t value) override;
    void SetULong(const std::string& key, std::uint64_t value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetDouble(const std::string& key, double value) override;
    void SetString(const std::string& key, const std::string& value) override;
    void SetDateTime(const std::string& key, Platform::DateTime value) override;
    // Locked keys keep their values but leave the list; the stored list goes with the others.
    void DeleteAll() override;
    void DeleteKey(const std::string& key) override;

    void Save();
    void Load();

    // The group's debug page. Needs the group held by a shared pointer (as the facade holds it);
    // otherwise none, with an error.
    std::shared_ptr<VeltoDebugMenu> CreateDebugMenu();

    // No server exists: each reports failure at once.
    using DOnComplete = std::function<void(bool success)>;
    using DOnSearchResult = std::function<void(const std::vector<std::string>& saveDataIds)>;
    void UploadToServer(const std::string& tag, const DOnComplete& onComplete);
    void SearchServer(const std::string& deviceID, const std::string& tag, int resultsPerPage, int pageIdx,
                      const DOnSearchResult& onResult);
    void DownloadFromServer(const std::string& saveDataId, const DOnComplete& onComplete);

    // --- the key list ---
    const std::vector<KeyDataPtr>& _pKeyDataList() const { return _keyDataList; }
    bool IsKeyListed(const std::string& key) const { return _keyDataDict.count(key) != 0; }
    // A key the backend holds but the list lacks is registered as UNKNOWN on the way.
    KeyDataPtr FindKeyData(const std::string& key);
    KeyDataPtr EnsureKeyData(const std::string& key, EValueType valueType);
    KeyDataPtr NewKeyData(const std::string& key, EValueType valueType) const;
    void AddKeyData(const KeyDataPtr& keyData);
    KeyDataPtr CreateKeyData(const std::string& key, EValueType valueType);
    void RemoveKeyData(const std::string& key);
    void RemoveKeyData(int keyIdx);
    void RemoveKeyData(const std::string& key, bool dictContains, int keyIdx, bool listContains);
    void RemoveAllKeyData();
    // Changes nest; the list is written when the outermost one ends.
    void BeginKeyListChange();
    void EndKeyListChange();

    // --- entry texts "key|TYPE|value" ---
    // The value text of the key read as that type; none for a type without one.
    std::optional<std::string> GetValue(const std::string& key, const ValueTypeData* valueTypeData);
    // True when the text parsed and the typed setter ran (also when a debug lock refused it).
    bool SetValue(const std::string& key, const std::string& valueStr, const ValueTypeData* valueTypeData);
    std::optional<std::string> SerializeEntry(const std::string& key);
    static std::optional<std::string> SerializeEntry(const std::string& key, const ValueTypeData* valueTypeData,
                                                     const std::optional<std::string>& valueStr);
    // Every listed key's entry on a line of its own.
    std::string Serialize();
    // The key ends at the first '|', the type id at the second; the value is the whole rest.
    static bool DeserializeEntry(std::string_view serialized, std::optional<std::string>& keyOut,
                                 const ValueTypeData*& valueTypeDataOut, std::optional<std::string>& valueStrOut);
    bool DeserializeEntry(std::string_view serialized);
    // One entry per line; blank lines are skipped. True when every entry was set.
    bool Deserialize(std::string_view serialized);

    // Set only by the debug pages; never stored.
    bool _isDebugLocked = false;

private:
    using Backend = std::shared_ptr<ISaveDataBackend>;

    bool RefuseDeleted() const;
    // The backend, after reading the key list if that has not yet happened.
    Backend UsableBackend();
    void CheckInitKeyData();
    void InitKeyData();
    void OnBackendChanged();
    void DeserializeKeyList(const std::string& text);
    void ValidateKeyList();
    std::string SerializeKeyList();
    void OnKeyListChanged();
    VeltoEngine::JobCounter MakeKeyListChanges();

    template <class T, class Read>
    T GetTyped(const std::string& key, T defaultValue, Read read);
    template <class Write>
    void SetTyped(const char* setterName, const std::string& key, EValueType valueType, Write write);

    std::string _groupId;
    bool _isPrefixKeys = false;
    Backend _nonDefaultBackend;
    std::vector<KeyDataPtr> _keyDataList;
    std::unordered_map<std::string, KeyDataPtr> _keyDataDict;
    VeltoEngine::JobCounter _keyListChanges;
    bool _isDeleted = false;
    bool _hasInitKeyData = false;
};

}  // namespace VeltoEngine::SaveData
