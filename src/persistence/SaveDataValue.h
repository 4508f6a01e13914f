#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "persistence/ISaveDataGroup.h"
#include "persistence/SaveDataFacade.h"

namespace VeltoEngine::SaveData {

// One key of a save-data group (an empty group is the global one): read once and then answered
// from the cache (a default too), written only when it really changes, and on request followed
// by the facade's full save after every change. A text value is std::optional<std::string>.
//
// Movable but not copyable: a copy would keep a cache of its own and drift from the store.
template <class T>
class SaveDataValue {
public:
    using DGetValue = std::function<T(const std::string& key, const T& defaultValue, ISaveDataGroup* group)>;
    using DSetValue = std::function<void(const std::string& key, const T& value, ISaveDataGroup* group)>;
    using DGetDefaultValue = std::function<T()>;

    SaveDataValue(std::string key, DGetValue getValue, DSetValue setValue, T defaultValue,
                  std::shared_ptr<ISaveDataGroup> group, bool saveOnSet)
        : _group(std::move(group)),
          _defaultValue(std::move(defaultValue)),
          _key(std::move(key)),
          _getValue(std::move(getValue)),
          _setValue(std::move(setValue)),
          _saveOnSet(saveOnSet) {}
    // The group exists from here on.
    SaveDataValue(std::string key, DGetValue getValue, DSetValue setValue, T defaultValue, const std::string& groupID,
                  bool saveOnSet)
        : SaveDataValue(std::move(key), std::move(getValue), std::move(setValue), std::move(defaultValue),
                        GroupOf(groupID), saveOnSet) {}
    SaveDataValue(std::string key, DGetValue getValue, DSetValue setValue, DGetDefaultValue getDefaultValue,
                  std::shared_ptr<ISaveDataGroup> group, bool saveOnSet)
        : _group(std::move(group)),
          _key(std::move(key)),
          _getValue(std::move(getValue)),
          _setValue(std::move(setValue)),
          _getDefaultValue(std::move(getDefaultValue)),
          _saveOnSet(saveOnSet) {}
    SaveDataValue(std::string key, DGetValue getValue, DSetValue setValue, DGetDefaultValue getDefaultValue,
                  const std::string& groupID, bool saveOnSet)
        : SaveDataValue(std::move(key), std::move(getValue), std::move(setValue), std::move(getDefaultValue),
                        GroupOf(groupID), saveOnSet) {}

    SaveDataValue(const SaveDataValue&) = delete;
    SaveDataValue& operator=(const SaveDataValue&) = delete;
    SaveDataValue(SaveDataValue&&) = default;
    SaveDataValue& operator=(SaveDataValue&&) = default;

    const std::string& _pKey() const { return _key; }
    ISaveDataGroup* _pGroup() const { return _group.get(); }

    // The default function is asked anew each time.
    T _pDefaultValue() const { return _getDefaultValue ? _getDefaultValue() : _defaultValue; }

    const T& _pValue() {
        if (!_hasValue) {
            _value = SaveDataFacade::HasKey(_key, _group.get()) ? _getValue(_key, _pDefaultValue(), _group.get())
                                                                : _pDefaultValue();
            _hasValue = true;
        }
        return _value;
    }

    // Before any read it always writes: the store may hold something the cache never saw.
    void _pValue(T value) {
        if (_hasValue && value == _value) return;
        _value = std::move(value);
        _hasValue = true;
        _setValue(_key, _value, _group.get());
        CheckSaveOnSet();
    }

    // The next read finds nothing stored and caches the default.
    void Delete() {
        _value = T{};
        _hasValue = false;
        SaveDataFacade::DeleteKey(_key, _group.get());
        CheckSaveOnSet();
    }

    void CheckSaveOnSet() {
        if (_saveOnSet) SaveDataFacade::Save();
    }

private:
    static std::shared_ptr<ISaveDataGroup> GroupOf(const std::string& groupID) {
        return SaveDataFacade::FindOrCreateSaveDataGroup(groupID);
    }

    std::shared_ptr<ISaveDataGroup> _group;
    T _value{};
    T _defaultValue{};
    std::string _key;
    DGetValue _getValue;
    DSetValue _setValue;
    DGetDefaultValue _getDefaultValue;
    bool _hasValue = false;
    bool _saveOnSet = false;
};

}  // namespace VeltoEngine::SaveData
