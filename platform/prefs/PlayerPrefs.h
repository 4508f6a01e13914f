#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/prefs/PreferenceStore.h"

namespace Platform {

// The program's one preference store, opened on first use in the persistent-data folder.
// Nothing reaches disk until Save.
class PlayerPrefs {
public:
    static void SetInt(std::string_view key, std::int32_t value);
    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // The flush: every change since the last one goes to disk as one transaction.
    static bool Save();

    // Flushes since the start of the run (or the last reset), and those of them that failed.
    static std::size_t FlushCount();
    static std::size_t FailedFlushCount();
    // Closes the store without flushing and opens it again, as a restart after a kill would.
    static void Reopen();
    static PreferenceStore& Store();
};

}  // namespace Platform
