#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "persistence/ISaveDataBackend.h"
#include "persistence/ISaveDataGroup.h"
#include "persistence/SaveDataGroup.h"
#include "platform/Event.h"
#include "platform/text/DateTime.h"

class VeltoDebugMenu;

namespace VeltoEngine::SaveData {

// The front door of saved data: typed access by key in the group "global" (keys stored under
// their own names) or in a group the caller passes (none means the global group), external
// groups by id (keys stored behind "<id>_"), and the save of them all.
//
// Set up on first use: the preference-store backend and the global group, which reads its key
// list at once. The state lives for the run and is put back to a fresh start by a reset.
class SaveDataFacade {
public:
    class DebugMenu;

    inline static const std::string LOG_TAG = "[SaveDataFacade] ";
    inline static const std::string GLOBAL_GROUP_ID = "global";
    inline static const std::string DEBUG_MENU_TITLE = "SAVE DATA FACADE";

    SaveDataFacade() = delete;

    // --- typed access; nothing here flushes ---
    static bool HasKey(const std::string& key, ISaveDataGroup* group = nullptr);
    static bool GetBool(const std::string& key, bool defaultValue, ISaveDataGroup* group = nullptr);
    static std::int32_t GetInt(const std::string& key, std::int32_t defaultValue, ISaveDataGroup* group = nullptr);
    static std::int64_t GetLong(const std::string& key, std::int64_t defaultValue, ISaveDataGroup* group = nullptr);
    static std::uint64_t GetULong(const std::string& key, std::uint64_t defaultValue,
                                  ISaveDataGroup* group = nullptr);
    static float GetFloat(const std::string& key, float defaultValue, ISaveDataGroup* group = nullptr);
    static double GetDouble(const std::string& key, double defaultValue, ISaveDataGroup* group = nullptr);
    static std::optional<std::string> GetString(const std::string& key, const std::optional<std::string>& defaultValue,
                                                ISaveDataGroup* group = nullptr);
    static Platform::DateTime GetDateTime(const std::string& key, Platform::DateTime defaultValue,
                                          ISaveDataGroup* group = nullptr);
    static void SetBool(const std::string& key, bool value, ISaveDataGroup* group = nullptr);
    static void SetInt(const std::string& key, std::int32_t value, ISaveDataGroup* group = nullptr);
    static void SetLong(const std::string& key, std::int64_t value, ISaveDataGroup* group = nullptr);
    static void SetULong(const std::string& key, std::uint64_t value, ISaveDataGroup* group = nullptr);
    static void SetFloat(const std::string& key, float value, ISaveDataGroup* group = nullptr);
    static void SetDouble(const std::string& key, double value, ISaveDataGroup* group = nullptr);
    static void SetString(const std::string& key, const std::string& value, ISaveDataGroup* group = nullptr);
    static void SetDateTime(const std::string& key, Platform::DateTime value, ISaveDataGroup* group = nullptr);
    static void DeleteKey(const std::string& key, ISaveDataGroup* group = nullptr);
    static void DeleteAll(ISaveDataGroup* group = nullptr);

    // Raises _pOnSave, so every holder of state writes its keys, then saves (flushes) the global
    // group and every external group in creation order.
    static void Save();
    // Loads the global group and every external group, then raises _pOnLoaded.
    static void Load();
    static Platform::Event<>& _pOnSave();
    static Platform::Event<>& _pOnLoaded();

    // --- groups ---
    // The external group of that id, or none; the global group is not found by id.
    static std::shared_ptr<ISaveDataGroup> FindSaveDataGroup(const std::string& groupID);
    static std::shared_ptr<SaveDataGroup> FindExternalGroup(const std::string& groupID);
    // An existing group is returned unchanged, with an error.
    static std::shared_ptr<SaveDataGroup> CreateSaveDataGroup(const std::string& groupID,
                                                              std::shared_ptr<ISaveDataBackend> nonDefaultBackend = {});
    static std::shared_ptr<SaveDataGroup> FindOrCreateSaveDataGroup(
        const std::string& groupID, std::shared_ptr<ISaveDataBackend> nonDefaultBackend = {});
    // Deletes the group's keys (its debug locks apply), forgets it and marks it deleted, so
    // whoever still holds it gets refusals.
    static void DeleteSaveDataGroup(const std::string& groupID);
    static std::shared_ptr<SaveDataGroup> _pGlobalData();
    // External groups in creation order.
    static std::vector<std::shared_ptr<SaveDataGroup>> _pExternalGroups();

    // --- backends ---
    static std::shared_ptr<ISaveDataBackend> _pDefaultBackend();
    static void _pDefaultBackend(std::shared_ptr<ISaveDataBackend> value);
    // Groups already made keep the key lists they read.
    static void SetDefaultBackend(std::shared_ptr<ISaveDataBackend> backend);
    // The global group's own backend; it reads its key list from it.
    static void SetBackend(std::shared_ptr<ISaveDataBackend> backend);

    // --- set-up ---
    // Run once before the first scene (registered as the first of those initialisers).
    static void InitOnLoad();
    static void CreateDebugMenu();
    static std::shared_ptr<VeltoDebugMenu> _pDebugMenu();

private:
    static void EnsureInitialised();
    static void InitDefaultBackend();
    static void InitGlobalData();
    static void InitExternalGroups();
    static ISaveDataGroup& GroupOrGlobal(ISaveDataGroup* group);
};

}  // namespace VeltoEngine::SaveData
