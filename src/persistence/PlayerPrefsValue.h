#pragma once
#include <functional>
#include <string>
#include <utility>

#include "platform/prefs/PlayerPrefs.h"

// One setting of the preference store: read once and then answered from the cache (a default
// too), written only when it really changes, and on request flushed after every change.
// A text value is std::optional<std::string>, so none and the empty text stay apart.
//
// Movable but not copyable: a copy would keep a cache of its own and drift from the store.
template <class T>
class PlayerPrefsValue {
public:
    using DGetValue = std::function<T(const std::string& key, const T& defaultValue)>;
    using DSetValue = std::function<void(const std::string& key, const T& value)>;
    using DGetDefaultValue = std::function<T()>;

    PlayerPrefsValue(std::string key, DGetValue getValue, DSetValue setValue, T defaultValue, bool saveOnSet)
        : _defaultValue(std::move(defaultValue)),
          _key(std::move(key)),
          _getValue(std::move(getValue)),
          _setValue(std::move(setValue)),
          _saveOnSet(saveOnSet) {}
    PlayerPrefsValue(std::string key, DGetValue getValue, DSetValue setValue, DGetDefaultValue getDefaultValue,
                     bool saveOnSet)
        : _key(std::move(key)),
          _getValue(std::move(getValue)),
          _setValue(std::move(setValue)),
          _getDefaultValue(std::move(getDefaultValue)),
          _saveOnSet(saveOnSet) {}

    PlayerPrefsValue(const PlayerPrefsValue&) = delete;
    PlayerPrefsValue& operator=(const PlayerPrefsValue&) = delete;
    PlayerPrefsValue(PlayerPrefsValue&&) = default;
    PlayerPrefsValue& operator=(PlayerPrefsValue&&) = default;

    const std::string& _pKey() const { return _key; }

    // The default function is asked anew each time.
    T _pDefaultValue() const { return _getDefaultValue ? _getDefaultValue() : _defaultValue; }

    const T& _pValue() {
        if (!_hasValue) {
            _value = Platform::PlayerPrefs::HasKey(_key) ? _getValue(_key, _pDefaultValue()) : _pDefaultValue();
            _hasValue = true;
        }
        return _value;
    }

    // Before any read it always writes: the store may hold something the cache never saw.
    void _pValue(T value) {
        if (_hasValue && value == _value) return;
        _value = std::move(value);
        _hasValue = true;
        _setValue(_key, _value);
        if (_saveOnSet) Platform::PlayerPrefs::Save();
    }

    // The next read finds nothing stored and caches the default.
    void Delete() {
        _value = T{};
        _hasValue = false;
        Platform::PlayerPrefs::DeleteKey(_key);
        if (_saveOnSet) Platform::PlayerPrefs::Save();
    }

private:
    T _value{};
    T _defaultValue{};
    std::string _key;
    DGetValue _getValue;
    DSetValue _setValue;
    DGetDefaultValue _getDefaultValue;
    bool _hasValue = false;
    bool _saveOnSet = false;
};
