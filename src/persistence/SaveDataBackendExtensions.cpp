/*
 * Gives a backend dates by means of its string getter and setter alone. The conversion is left to
 * PlayerPrefsUtils, so the text has the same form as dates kept directly in the preference store.
 */
#include "persistence/SaveDataBackendExtensions.h"

#include "persistence/PlayerPrefsUtils.h"

namespace VeltoEngine::SaveData {

Platform::DateTime SaveDataBackendExtensions::GetDateTime(ISaveDataBackend& backend, const std::string& key,
                                                          Platform::DateTime defaultValue) {
    // Asking with none as the default reveals a missing key without a separate HasKey call.
    const std::optional<std::string> text = backend.GetString(key, std::nullopt);
    Platform::DateTime value;
    if (!text || !PlayerPrefsUtils::TryParseDateTime(*text, value)) return defaultValue;
    return value;
}

void SaveDataBackendExtensions::SetDateTime(ISaveDataBackend& backend, const std::string& key,
                                            Platform::DateTime value) {
    backend.SetString(key, PlayerPrefsUtils::DateTimeText(value));
}

void SaveDataBackendExtensions::SetDate(ISaveDataBackend& backend, const std::string& key, Platform::DateTime value) {
    backend.SetString(key, PlayerPrefsUtils::DateText(value));
}

}  // namespace VeltoEngine::SaveData
