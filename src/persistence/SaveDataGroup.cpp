/*
 * Stores typed values for one group in a backend and keeps beside them a list of the group's keys
 * with their types, itself saved under a key of its own. A call first gets a usable backend, which
 * reads the list if that is still to be done, then looks up or registers the key, and last reads
 * or writes the value under its full name. _keyDataList gives the order and _keyDataDict the
 * lookup; both hold the same records and must change together. Changes that have to reach the
 * stored list go between BeginKeyListChange and EndKeyListChange.
 */
#include "persistence/SaveDataGroup.h"

#include <algorithm>
#include <stdexcept>

#include "persistence/SaveDataBackendExtensions.h"
#include "persistence/SaveDataFacade.h"
#include "platform/Log.h"
#include "platform/Reset.h"

namespace VeltoEngine::SaveData {

using EValueType = SaveDataGroup::EValueType;

// These names are also the type ids in the stored key list, through the ValueTypeData constructor
// below, so renaming one would make entries saved under the old name unreadable. A value outside
// the enum gives its number as text.
std::string SaveDataGroup::ValueTypeName(EValueType valueType) {
    switch (valueType) {
        case EValueType::UNKNOWN: return "UNKNOWN";
        case EValueType::NULL_: return "NULL";
        case EValueType::INT: return "INT";
        case EValueType::FLOAT: return "FLOAT";
        case EValueType::STRING: return "STRING";
        case EValueType::BOOL: return "BOOL";
        case EValueType::LONG: return "LONG";
        case EValueType::ULONG: return "ULONG";
        case EValueType::DOUBLE: return "DOUBLE";
        case EValueType::DATE_TIME: return "DATE_TIME";
    }
    return std::to_string(static_cast<int>(valueType));
}

SaveDataGroup::ValueTypeData::ValueTypeData(EValueType valueType)
    : _valueType(valueType), _serializedTypeId(ValueTypeName(valueType)) {}

SaveDataGroup::ValueTypeData::ValueTypeData(EValueType valueType, std::string serializedTypeId)
    : _valueType(valueType), _serializedTypeId(std::move(serializedTypeId)) {}

// The types a key list can hold. GetValueTypeData hands out pointers into this table, which stay
// valid because it does not change after start-up.
const std::vector<SaveDataGroup::ValueTypeData> SaveDataGroup::s_valueTypeData = {
    ValueTypeData(EValueType::UNKNOWN), ValueTypeData(EValueType::INT),    ValueTypeData(EValueType::FLOAT),
    ValueTypeData(EValueType::STRING),  ValueTypeData(EValueType::BOOL),   ValueTypeData(EValueType::LONG),
    ValueTypeData(EValueType::ULONG),   ValueTypeData(EValueType::DOUBLE), ValueTypeData(EValueType::DATE_TIME),
};

SimpleDataSerializer& SaveDataGroup::s_keyListSerializer() {
    static SimpleDataSerializer serializer(KEY_LIST_KEY_SEPARATOR, KEY_LIST_TYPE_SEPARATOR, std::string("null"));
    static const bool registered = Platform::ResetRegistry::Add([] {
        serializer = SimpleDataSerializer(KEY_LIST_KEY_SEPARATOR, KEY_LIST_TYPE_SEPARATOR, std::string("null"));
    });
    (void)registered;
    return serializer;
}

const SaveDataGroup::ValueTypeData* SaveDataGroup::GetValueTypeData(EValueType valueType) {
    for (const ValueTypeData& d : s_valueTypeData)
        if (d._valueType == valueType) return &d;
    return nullptr;
}

const SaveDataGroup::ValueTypeData* SaveDataGroup::GetValueTypeData(std::string_view serializedValueTypeid) {
    for (const ValueTypeData& d : s_valueTypeData)
        if (d._serializedTypeId == serializedValueTypeid) return &d;
    return nullptr;
}

// The separators divide keys and types in the stored list, so a key may contain neither of them.
// SetTyped calls this before it touches the backend or the list, so a refused key leaves nothing
// behind.
void SaveDataGroup::ValidateKey(const std::string& key) {
    if (key.find(KEY_LIST_TYPE_SEPARATOR) != std::string::npos || key.find(KEY_LIST_KEY_SEPARATOR) != std::string::npos)
        throw std::invalid_argument("Invalid save data key: " + key);
}

// --- construction and backends ---

VeltoEngine::JobCounter SaveDataGroup::MakeKeyListChanges() {
    return VeltoEngine::JobCounter([this] { OnKeyListChanged(); });
}

SaveDataGroup::SaveDataGroup() : _keyListChanges(MakeKeyListChanges()) {}

SaveDataGroup::SaveDataGroup(std::string groupId, bool isPrefixKeys)
    : _groupId(std::move(groupId)), _isPrefixKeys(isPrefixKeys), _keyListChanges(MakeKeyListChanges()) {
    CheckInitKeyData();
}

std::shared_ptr<ISaveDataBackend> SaveDataGroup::_pBackend() const {
    // Looked up afresh at each call, so a group without its own backend follows a change of the
    // default at once. The result can be null.
    return _nonDefaultBackend ? _nonDefaultBackend : SaveDataFacade::_pDefaultBackend();
}

void SaveDataGroup::_pNonDefaultBackend(std::shared_ptr<ISaveDataBackend> value) {
    Platform::Log::Info(_pLogTag() + "_pNonDefaultBackend_set: " + (value ? value->_pSaveDataBackendId() : "null"));
    SetNonDefaultBackend(std::move(value));
}

void SaveDataGroup::SetNonDefaultBackend(std::shared_ptr<ISaveDataBackend> newBackend) {
    // Without this check, setting the same backend twice would throw away the records, with the
    // debug locks on them, only to read the list again.
    if (newBackend == _nonDefaultBackend) return;
    _nonDefaultBackend = std::move(newBackend);
    OnBackendChanged();
}

void SaveDataGroup::OnBackendChanged() {
    const Backend backend = _pBackend();
    Platform::Log::Info(_pLogTag() + "OnBackendChanged: " + (backend ? backend->_pSaveDataBackendId() : "null"));
    // Cleared even when there is no backend now, so UsableBackend reads the list as soon as one
    // turns up. Until then the old records stay in memory, which is why the typed calls test for a
    // backend first.
    _hasInitKeyData = false;
    if (backend) InitKeyData();
}

void SaveDataGroup::CheckInitKeyData() {
    if (_pBackend()) InitKeyData();
}

// The list must be read before a key is registered, or the write that follows would replace the
// stored list with a shorter one. Calls that touch stored data therefore get their backend here
// and not from _pBackend.
SaveDataGroup::Backend SaveDataGroup::UsableBackend() {
    Backend backend = _pBackend();
    if (backend && !_hasInitKeyData) InitKeyData();
    return backend;
}

// In a group "shop" that prefixes, the key "coins" is stored as "shop_coins"; without the prefix
// it is stored as "coins". The key list gets the same treatment, so groups on one backend have
// separate lists.
std::string SaveDataGroup::GetFullKey(const std::string& key) const {
    return _isPrefixKeys ? _groupId + "_" + key : key;
}

bool SaveDataGroup::RefuseDeleted() const {
    if (!_isDeleted) return false;
    Platform::Log::Error(_pLogTag() + "Group has been deleted: " + _groupId);
    return true;
}

// --- reading and writing the stored list ---

void SaveDataGroup::InitKeyData() {
    // Set before the work, because DeserializeKeyList leads through EnsureKeyData and FindKeyData
    // back to UsableBackend, which would otherwise start this method again without end.
    _hasInitKeyData = true;
    Platform::Log::Info(_pLogTag() + "InitKeyData");
    _keyDataList.clear();
    _keyDataDict.clear();
    _keyListChanges = MakeKeyListChanges();

    const Backend backend = _pBackend();
    if (!backend) return;
    // Asks the backend directly. This group's own GetString would register the list key and mark
    // the list as changed before the stored one has been read.
    const std::optional<std::string> text = backend->GetString(GetFullKey(KEY_LIST_KEY), std::nullopt);
    // With no stored list the group starts empty; FindKeyData picks up values the backend may
    // already hold, one by one as they are asked for.
    if (!text || text->empty()) return;
    Platform::Log::Info(_pLogTag() + "InitKeyData: " + *text);
    DeserializeKeyList(*text);
    ValidateKeyList();
}

void SaveDataGroup::DeserializeKeyList(const std::string& text) {
    BeginKeyListChange();
    s_keyListSerializer().DeserializePairs(
        text, nullptr, [this](int, const std::string& key, const std::optional<std::string>& typeId) {
            const ValueTypeData* data = typeId ? GetValueTypeData(*typeId) : nullptr;
            if (!data) {
                Platform::Log::Error(_pLogTag() +
                                     "DeserializeKeyList: Failed to find value type data for deserialized value type: " +
                                     typeId.value_or(""));
                return;
            }
            // A listed key is registered even if its value is gone from the backend;
            // ValidateKeyList takes it out again afterwards.
            EnsureKeyData(key, data->_valueType);
        });
    EndKeyListChange();
}

void SaveDataGroup::ValidateKeyList() {
    const Backend backend = _pBackend();
    if (!backend) return;
    bool changing = false;
    for (std::size_t i = 0; i < _keyDataList.size();) {
        if (backend->HasKey(_keyDataList[i]->_fullKey)) {
            ++i;
            continue;
        }
        // The change is opened at the first missing key, so a list that matches the backend opens
        // none here.
        if (!changing) {
            BeginKeyListChange();
            changing = true;
        }
        // Removal shifts the rest down, so i stays: in a, b, c with b missing, index 1 is checked
        // a second time and is then c.
        RemoveKeyData(static_cast<int>(i));
    }
    if (changing) EndKeyListChange();
}

std::string SaveDataGroup::SerializeKeyList() {
    const std::vector<KeyDataPtr> list = _keyDataList;
    return s_keyListSerializer().SerializePairs(
        static_cast<int>(list.size()), [&list](int i) -> std::optional<std::string> { return list[i]->_key; },
        [this, &list](int i) -> std::optional<std::string> {
            const ValueTypeData* data = GetValueTypeData(list[i]->_valueType);
            if (data) return data->_serializedTypeId;
            Platform::Log::Error(_pLogTag() + "SerializeKeyList: Failed to find value type data for value type: " +
                                 ValueTypeName(list[i]->_valueType));
            return std::nullopt;
        });
}

void SaveDataGroup::OnKeyListChanged() {
    // The list key lists itself, added inside the change being written. An emptied list (all
    // keys removed at once) is left unwritten, so it gets no entry either.
    if (!_keyDataList.empty() && !IsKeyListed(KEY_LIST_KEY)) {
        // Added straight to both containers, because AddKeyData would open another change from
        // inside this callback.
        KeyDataPtr listKey = NewKeyData(KEY_LIST_KEY, EValueType::STRING);
        _keyDataList.push_back(listKey);
        _keyDataDict[listKey->_key] = listKey;
    }
    const std::string text = SerializeKeyList();
    Platform::Log::Info(_pLogTag() + "OnKeyListChanged: " + text);
    // Goes through the ordinary setter, so the locks hold here too: a debug-locked group does not
    // get its stored list rewritten. The list key is registered by now, so EnsureKeyData finds it
    // and adds nothing further.
    if (!text.empty()) SetString(KEY_LIST_KEY, text);
}

void SaveDataGroup::BeginKeyListChange() { _keyListChanges.BeginJob(); }
void SaveDataGroup::EndKeyListChange() { _keyListChanges.EndJob(); }

// --- registrations ---

SaveDataGroup::KeyDataPtr SaveDataGroup::FindKeyData(const std::string& key) {
    // A lookup can itself add to the list: a value the backend holds but the list lacks is
    // registered on the spot with type UNKNOWN. So HasKey and the getters may lead to a list
    // write.
    auto it = _keyDataDict.find(key);
    if (it != _keyDataDict.end()) return it->second;
    const Backend backend = UsableBackend();
    // Reading the list may just have registered it.
    it = _keyDataDict.find(key);
    if (it != _keyDataDict.end()) return it->second;
    if (backend && backend->HasKey(GetFullKey(key))) {
        KeyDataPtr kd = NewKeyData(key, EValueType::UNKNOWN);
        AddKeyData(kd);
        return kd;
    }
    return nullptr;
}

SaveDataGroup::KeyDataPtr SaveDataGroup::EnsureKeyData(const std::string& key, EValueType valueType) {
    if (KeyDataPtr kd = FindKeyData(key)) {
        // A key picked up from the backend has no type until the first setter names one; the
        // record is then filled in place and keeps its position and its lock.
        if (kd->_valueType == EValueType::UNKNOWN) {
            kd->_valueType = valueType;
            return kd;
        }
        if (kd->_valueType == valueType) return kd;
        Platform::Log::Error(_pLogTag() + "EnsureKeyData: Value type mismatch for key: " + key + "(" +
                             ValueTypeName(kd->_valueType) + " != " + ValueTypeName(valueType) + ")");
        // A key has one type at a time. SetFloat on a key listed as INT logs the mismatch, drops
        // the INT record and adds a FLOAT one at the end of the list; the old stored value is not
        // touched here.
        RemoveKeyData(key);
    }
    KeyDataPtr kd = NewKeyData(key, valueType);
    AddKeyData(kd);
    return kd;
}

SaveDataGroup::KeyDataPtr SaveDataGroup::NewKeyData(const std::string& key, EValueType valueType) const {
    auto kd = std::make_shared<KeyData>();
    kd->_key = key;
    kd->_fullKey = GetFullKey(key);
    kd->_valueType = valueType;
    return kd;
}

void SaveDataGroup::AddKeyData(const KeyDataPtr& keyData) {
    if (!keyData) return;
    BeginKeyListChange();
    auto it = _keyDataDict.find(keyData->_key);
    if (it != _keyDataDict.end()) {
        // Keep the list and the map one set: a second registration of a key replaces the first.
        auto at = std::find(_keyDataList.begin(), _keyDataList.end(), it->second);
        if (at != _keyDataList.end()) _keyDataList.erase(at);
    }
    _keyDataList.push_back(keyData);
    _keyDataDict[keyData->_key] = keyData;
    EndKeyListChange();
}

SaveDataGroup::KeyDataPtr SaveDataGroup::CreateKeyData(const std::string& key, EValueType valueType) {
    KeyDataPtr kd = NewKeyData(key, valueType);
    AddKeyData(kd);
    return kd;
}

void SaveDataGroup::RemoveKeyData(const std::string& key) {
    if (!IsKeyListed(key)) return;
    // If the key is not in the list, index ends at the list's size, and the full overload then
    // changes the map alone.
    std::size_t index = 0;
    while (index < _keyDataList.size() && _keyDataList[index]->_key != key) ++index;
    RemoveKeyData(key, true, static_cast<int>(index), false);
}

void SaveDataGroup::RemoveKeyData(int keyIdx) {
    if (keyIdx < 0 || static_cast<std::size_t>(keyIdx) >= _keyDataList.size()) return;
    // A copy, because the removal can free the record that owns the name.
    const std::string key = _keyDataList[static_cast<std::size_t>(keyIdx)]->_key;
    RemoveKeyData(key, false, keyIdx, true);
}

void SaveDataGroup::RemoveKeyData(const std::string& key, bool dictContains, int keyIdx, bool listContains) {
    Platform::Log::Info(_pLogTag() + "RemoveKeyData: " + key + " @ " + std::to_string(keyIdx));
    // The index is checked here, so -1 or a position past the end just skips the list part. Index
    // and key must belong together, or the map and the list would lose different keys.
    const bool inList = keyIdx >= 0 && static_cast<std::size_t>(keyIdx) < _keyDataList.size();
    const bool mapPart = dictContains || IsKeyListed(key);
    const bool listPart = (listContains || inList) && inList;
    if (!mapPart && !listPart) return;
    BeginKeyListChange();
    if (mapPart) _keyDataDict.erase(key);
    if (listPart) _keyDataList.erase(_keyDataList.begin() + keyIdx);
    EndKeyListChange();
}

void SaveDataGroup::RemoveAllKeyData() {
    Platform::Log::Info(_pLogTag() + "RemoveAllKeyData");
    if (_keyDataList.empty() && _keyDataDict.empty()) return;
    BeginKeyListChange();
    _keyDataList.clear();
    _keyDataDict.clear();
    EndKeyListChange();
}

// --- typed access ---

template <class T, class Read>
T SaveDataGroup::GetTyped(const std::string& key, T defaultValue, Read read) {
    // The default covers a deleted group, no backend and a key not found. The listed type is not
    // compared with the one asked for, and debug locks do not stop reads.
    if (RefuseDeleted()) return defaultValue;
    const Backend backend = UsableBackend();
    if (!backend) return defaultValue;
    const KeyDataPtr kd = FindKeyData(key);
    if (!kd) return defaultValue;
    return read(*backend, kd->_fullKey, defaultValue);
}

template <class Write>
void SaveDataGroup::SetTyped(const char* setterName, const std::string& key, EValueType valueType, Write write) {
    if (RefuseDeleted()) return;
    ValidateKey(key);
    const Backend backend = UsableBackend();
    const std::string call = std::string(setterName) + "( " + key + " ): ";
    if (!backend) {
        Platform::Log::Error(_pLogTag() + call + "No backend");
        return;
    }
    if (_isDebugLocked) {
        Platform::Log::Warning(_pLogTag() + call + "Group debug locked");
        return;
    }
    // Registered before the value is written, and only past the group lock. For a new key the list
    // is therefore written first, by a nested SetString on the list key, and the value after it.
    // The key lock sits on the record, so it can be tested only now.
    const KeyDataPtr kd = EnsureKeyData(key, valueType);
    if (kd->_isDebugLocked) {
        Platform::Log::Warning(_pLogTag() + call + "Key debug locked");
        return;
    }
    write(*backend, kd->_fullKey);
}

bool SaveDataGroup::HasKey(const std::string& key) {
    if (RefuseDeleted()) return false;
    // Needed although FindKeyData looks too: records may be left from a backend that has since
    // been taken away, and they must not count as stored keys.
    if (!UsableBackend()) return false;
    return FindKeyData(key) != nullptr;
}

bool SaveDataGroup::GetBool(const std::string& key, bool defaultValue) {
    return GetTyped(key, defaultValue,
                    [](ISaveDataBackend& b, const std::string& k, bool d) { return b.GetBool(k, d); });
}
std::int32_t SaveDataGroup::GetInt(const std::string& key, std::int32_t defaultValue) {
    return GetTyped(key, defaultValue,
                    [](ISaveDataBackend& b, const std::string& k, std::int32_t d) { return b.GetInt(k, d); });
}
std::int64_t SaveDataGroup::GetLong(const std::string& key, std::int64_t defaultValue) {
    return GetTyped(key, defaultValue,
                    [](ISaveDataBackend& b, const std::string& k, std::int64_t d) { return b.GetLong(k, d); });
}
std::uint64_t SaveDataGroup::GetULong(const std::string& key, std::uint64_t defaultValue) {
    return GetTyped(key, defaultValue,
                    [](ISaveDataBackend& b, const std::string& k, std::uint64_t d) { return b.GetULong(k, d); });
}
float SaveDataGroup::GetFloat(const std::string& key, float defaultValue) {
    return GetTyped(key, defaultValue,
                    [](ISaveDataBackend& b, const std::string& k, float d) { return b.GetFloat(k, d); });
}
double SaveDataGroup::GetDouble(const std::string& key, double defaultValue) {
    return GetTyped(key, defaultValue,
                    [](ISaveDataBackend& b, const std::string& k, double d) { return b.GetDouble(k, d); });
}
std::optional<std::string> SaveDataGroup::GetString(const std::string& key,
                                                    const std::optional<std::string>& defaultValue) {
    return GetTyped(key, defaultValue,
                    [](ISaveDataBackend& b, const std::string& k, const std::optional<std::string>& d) {
                        return b.GetString(k, d);
                    });
}
// Dates go through SaveDataBackendExtensions and not straight to the backend. SetDateTime uses the
// matching helper, so the two must agree on the stored form.
Platform::DateTime SaveDataGroup::GetDateTime(const std::string& key, Platform::DateTime defaultValue) {
    return GetTyped(key, defaultValue, [](ISaveDataBackend& b, const std::string& k, Platform::DateTime d) {
        return SaveDataBackendExtensions::GetDateTime(b, k, d);
    });
}

// In each setter the text only names the call in the log, while the EValueType ends up in the key
// list, so it must fit the backend call beside it.
void SaveDataGroup::SetBool(const std::string& key, bool value) {
    SetTyped("SetBool", key, EValueType::BOOL,
             [value](ISaveDataBackend& b, const std::string& k) { b.SetBool(k, value); });
}
void SaveDataGroup::SetInt(const std::string& key, std::int32_t value) {
    SetTyped("SetInt", key, EValueType::INT, [value](ISaveDataBackend& b, const std::string& k) { b.SetInt(k, value); });
}
void SaveDataGroup::SetLong(const std::string& key, std::int64_t value) {
    SetTyped("SetLong", key, EValueType::LONG,
             [value](ISaveDataBackend& b, const std::string& k) { b.SetLong(k, value); });
}
void SaveDataGroup::SetULong(const std::string& key, std::uint64_t value) {
    SetTyped("SetULong", key, EValueType::ULONG,
             [value](ISaveDataBackend& b, const std::string& k) { b.SetULong(k, value); });
}
void SaveDataGroup::SetFloat(const std::string& key, float value) {
    SetTyped("SetFloat", key, EValueType::FLOAT,
             [value](ISaveDataBackend& b, const std::string& k) { b.SetFloat(k, value); });
}
void SaveDataGroup::SetDouble(const std::string& key, double value) {
    SetTyped("SetDouble", key, EValueType::DOUBLE,
             [value](ISaveDataBackend& b, const std::string& k) { b.SetDouble(k, value); });
}
// The string is captured by reference, which works because SetTyped runs the write before it
// returns.
void SaveDataGroup::SetString(const std::string& key, const std::string& value) {
    SetTyped("SetString", key, EValueType::STRING,
             [&value](ISaveDataBackend& b, const std::string& k) { b.SetString(k, value); });
}
void SaveDataGroup::SetDateTime(const std::string& key, Platform::DateTime value) {
    SetTyped("SetDateTime", key, EValueType::DATE_TIME, [value](ISaveDataBackend& b, const std::string& k) {
        SaveDataBackendExtensions::SetDateTime(b, k, value);
    });
}

void SaveDataGroup::DeleteKey(const std::string& key) {
    if (RefuseDeleted()) return;
    const Backend backend = UsableBackend();
    if (!backend) return;
    if (_isDebugLocked) {
        Platform::Log::Warning(_pLogTag() + "DeleteKey( " + key + " ): Group debug locked");
        return;
    }
    // Also finds a key the backend has but the list lacks, so that one can be deleted too.
    const KeyDataPtr kd = FindKeyData(key);
    if (!kd) return;
    if (kd->_isDebugLocked) {
        Platform::Log::Warning(_pLogTag() + "DeleteKey( " + key + " ): Key debug locked");
        return;
    }
    // Value first, record second: while the value is still in the backend, a lookup would list the
    // key again.
    backend->DeleteKey(kd->_fullKey);
    RemoveKeyData(key);
}

void SaveDataGroup::DeleteAll() {
    if (RefuseDeleted()) return;
    const Backend backend = UsableBackend();
    if (!backend) return;
    if (_isDebugLocked) {
        Platform::Log::Warning(_pLogTag() + "DeleteAll: Group debug locked");
        return;
    }
    // Walks a copy, so the loop does not depend on the live list. The list key is among its own
    // entries, so the stored list is deleted with the rest, and the emptied list is not written
    // back.
    for (const KeyDataPtr& kd : std::vector<KeyDataPtr>(_keyDataList)) {
        if (kd->_isDebugLocked) {
            Platform::Log::Warning(_pLogTag() + "DeleteAll: Key debug locked: " + kd->_key);
            continue;
        }
        backend->DeleteKey(kd->_fullKey);
    }
    RemoveAllKeyData();
}

// No key is passed, so the call is not limited to this group's own values. Debug locks are not
// asked: they stop values from being set or deleted, not the flush.
void SaveDataGroup::Save() {
    if (const Backend backend = UsableBackend()) backend->Save();
}

void SaveDataGroup::Load() {
    if (const Backend backend = UsableBackend()) backend->Load();
}

// Answers before returning, and the answer is failure; an empty callback is allowed.
// DownloadFromServer does the same, and SearchServer gives an empty result.
void SaveDataGroup::UploadToServer(const std::string&, const DOnComplete& onComplete) {
    if (onComplete) onComplete(false);
}

void SaveDataGroup::SearchServer(const std::string&, const std::string&, int, int, const DOnSearchResult& onResult) {
    if (onResult) onResult({});
}

void SaveDataGroup::DownloadFromServer(const std::string&, const DOnComplete& onComplete) {
    if (onComplete) onComplete(false);
}

}  // namespace VeltoEngine::SaveData
