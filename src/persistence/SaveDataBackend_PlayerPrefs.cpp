/*
 * Forwards each backend call to the static preference store. Integers, floats and texts go to it
 * directly, while bools, 64-bit integers and doubles pass through PlayerPrefsUtils, which maps
 * them to integers or text. A key should therefore be read with the getter that matches its
 * setter. Only GetString has logic of its own, to keep a stored empty text apart from a value of
 * another kind.
 */
#include "persistence/SaveDataBackend_PlayerPrefs.h"

#include "persistence/PlayerPrefsUtils.h"
#include "platform/prefs/PlayerPrefs.h"

namespace VeltoEngine::SaveData {

using Platform::PlayerPrefs;

bool SaveDataBackend_PlayerPrefs::HasKey(const std::string& key) { return PlayerPrefs::HasKey(key); }

bool SaveDataBackend_PlayerPrefs::GetBool(const std::string& key, bool defaultValue) {
    return PlayerPrefsUtils::GetBool(key, defaultValue);
}
std::int32_t SaveDataBackend_PlayerPrefs::GetInt(const std::string& key, std::int32_t defaultValue) {
    return PlayerPrefs::GetInt(key, defaultValue);
}
std::int64_t SaveDataBackend_PlayerPrefs::GetLong(const std::string& key, std::int64_t defaultValue) {
    return PlayerPrefsUtils::GetLong(key, defaultValue);
}
std::uint64_t SaveDataBackend_PlayerPrefs::GetULong(const std::string& key, std::uint64_t defaultValue) {
    return PlayerPrefsUtils::GetULong(key, defaultValue);
}
float SaveDataBackend_PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    return PlayerPrefs::GetFloat(key, defaultValue);
}
double SaveDataBackend_PlayerPrefs::GetDouble(const std::string& key, double defaultValue) {
    return PlayerPrefsUtils::GetDouble(key, defaultValue);
}

std::optional<std::string> SaveDataBackend_PlayerPrefs::GetString(const std::string& key,
                                                                  const std::optional<std::string>& defaultValue) {
    // A missing key is settled first, so the reads below deal only with keys that exist.
    if (!PlayerPrefs::HasKey(key)) return defaultValue;
    // A stored "abc" is returned after this one read. A stored empty text reads as "" and then ""
    // again, and is returned. A stored integer reads as "" and then "?", so the caller's default
    // is returned.
    std::string text = PlayerPrefs::GetString(key, {});
    if (!text.empty()) return text;
    // The store gives its default both for an empty text and for a value of another kind; a
    // second, non-empty default tells the two apart.
    if (!PlayerPrefs::GetString(key, "?").empty()) return defaultValue;
    return text;
}

// Neither the setters nor DeleteKey flush the store; that is left to the caller of Save.
void SaveDataBackend_PlayerPrefs::SetBool(const std::string& key, bool value) { PlayerPrefsUtils::SetBool(key, value); }
void SaveDataBackend_PlayerPrefs::SetInt(const std::string& key, std::int32_t value) { PlayerPrefs::SetInt(key, value); }
// Stored as text: after SetLong with 42, GetString on the same key gives "42".
void SaveDataBackend_PlayerPrefs::SetLong(const std::string& key, std::int64_t value) {
    PlayerPrefsUtils::SetLong(key, value);
}
void SaveDataBackend_PlayerPrefs::SetULong(const std::string& key, std::uint64_t value) {
    PlayerPrefsUtils::SetULong(key, value);
}
void SaveDataBackend_PlayerPrefs::SetFloat(const std::string& key, float value) { PlayerPrefs::SetFloat(key, value); }
void SaveDataBackend_PlayerPrefs::SetDouble(const std::string& key, double value) {
    PlayerPrefsUtils::SetDouble(key, value);
}
void SaveDataBackend_PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    PlayerPrefs::SetString(key, value);
}

void SaveDataBackend_PlayerPrefs::DeleteKey(const std::string& key) { PlayerPrefs::DeleteKey(key); }

void SaveDataBackend_PlayerPrefs::Save() { PlayerPrefs::Save(); }

}  // namespace VeltoEngine::SaveData
