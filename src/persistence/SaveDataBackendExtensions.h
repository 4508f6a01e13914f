#pragma once
#include <string>

#include "persistence/ISaveDataBackend.h"
#include "platform/text/DateTime.h"

namespace VeltoEngine::SaveData {

// Dates and times on any backend, stored as text in the invariant regional format.
class SaveDataBackendExtensions {
public:
    // A missing, empty or unparsable text gives the default.
    static Platform::DateTime GetDateTime(ISaveDataBackend& backend, const std::string& key,
                                          Platform::DateTime defaultValue);
    // "MM/dd/yyyy HH:mm:ss".
    static void SetDateTime(ISaveDataBackend& backend, const std::string& key, Platform::DateTime value);
    // "MM/dd/yyyy".
    static void SetDate(ISaveDataBackend& backend, const std::string& key, Platform::DateTime value);
};

}  // namespace VeltoEngine::SaveData
