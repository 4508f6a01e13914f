/*
 * Abstract access to a group of saved values by text key: a presence test, a getter and a setter
 * for each value type, and deletion of one key or of everything. Each getter takes its fallback
 * from the caller. Saving and loading are not offered, so code that holds only this interface
 * cannot trigger them.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/DateTime.h"

namespace VeltoEngine::SaveData {

// How every user reaches one save-data group. A deleted group refuses every operation with a
// logged error and gives the default.
class ISaveDataGroup {
public:
    virtual ~ISaveDataGroup() = default;

    // Tells a stored value from a fallback: GetInt with default 0 gives 0 for a missing key and
    // for a stored 0 alike.
    virtual bool HasKey(const std::string& key) = 0;

    virtual bool GetBool(const std::string& key, bool defaultValue) = 0;
    virtual std::int32_t GetInt(const std::string& key, std::int32_t defaultValue) = 0;
    virtual std::int64_t GetLong(const std::string& key, std::int64_t defaultValue) = 0;
    virtual std::uint64_t GetULong(const std::string& key, std::uint64_t defaultValue) = 0;
    virtual float GetFloat(const std::string& key, float defaultValue) = 0;
    virtual double GetDouble(const std::string& key, double defaultValue) = 0;
    // The default may be none, which keeps "nothing stored" apart from an empty text.
    virtual std::optional<std::string> GetString(const std::string& key,
                                                 const std::optional<std::string>& defaultValue) = 0;
    virtual Platform::DateTime GetDateTime(const std::string& key, Platform::DateTime defaultValue) = 0;

    // A key holding ':' or ';' is misuse: std::invalid_argument "Invalid save data key: <key>".
    virtual void SetBool(const std::string& key, bool value) = 0;
    virtual void SetInt(const std::string& key, std::int32_t value) = 0;
    virtual void SetLong(const std::string& key, std::int64_t value) = 0;
    virtual void SetULong(const std::string& key, std::uint64_t value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetDouble(const std::string& key, double value) = 0;
    // Takes a plain string, so none cannot be written; removing a value is the job of DeleteKey.
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void SetDateTime(const std::string& key, Platform::DateTime value) = 0;

    virtual void DeleteAll() = 0;
    virtual void DeleteKey(const std::string& key) = 0;
};

}  // namespace VeltoEngine::SaveData
