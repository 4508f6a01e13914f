/*
 * Declares a backend without fields of its own: calls end in the one static store, so two
 * instances see the same values. Keys are passed on unchanged and share one key space with code
 * that uses the store directly.
 */
#pragma once
#include "persistence/ISaveDataBackend.h"

namespace VeltoEngine::SaveData {

// The preference store as a backend. Values are read from the store whenever asked for, so Load
// does nothing; Save flushes the store.
class SaveDataBackend_PlayerPrefs : public ISaveDataBackend {
public:
    // Code that picks a backend by its id depends on this exact spelling.
    std::string _pSaveDataBackendId() const override { return "PlayerPrefs"; }
    bool HasKey(const std::string& key) override;

    bool GetBool(const std::string& key, bool defaultValue) override;
    std::int32_t GetInt(const std::string& key, std::int32_t defaultValue) override;
    std::int64_t GetLong(const std::string& key, std::int64_t defaultValue) override;
    std::uint64_t GetULong(const std::string& key, std::uint64_t defaultValue) override;
    float GetFloat(const std::string& key, float defaultValue) override;
    double GetDouble(const std::string& key, double defaultValue) override;
    // The default also comes back for a value of another kind; a stored empty text comes back as
    // empty, not as the default.
    std::optional<std::string> GetString(const std::string& key,
                                         const std::optional<std::string>& defaultValue) override;

    void SetBool(const std::string& key, bool value) override;
    void SetInt(const std::string& key, std::int32_t value) override;
    void SetLong(const std::string& key, std::int64_t value) override;
    void SetULong(const std::string& key, std::uint64_t value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetDouble(const std::string& key, double value) override;
    void SetString(const std::string& key, const std::string& value) override;

    void DeleteKey(const std::string& key) override;
    // Since nothing is reread, Load does not undo changes that were set but not yet saved.
    void Load() override {}
    void Save() override;
};

}  // namespace VeltoEngine::SaveData
