#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "persistence/ISaveDataGroup.h"
#include "persistence/SaveDataGroup.h"
#include "platform/Event.h"
#include "platform/text/DateTime.h"

namespace VeltoEngine::SaveData {

// Several independent sets of saved data, one per numbered slot, with one current slot. A slot
// is the external group "slot<index>"; the remembered indices and the current one live in the
// preference store.
class SaveSlotFacade {
public:
    inline static const std::string LOG_TAG = "[SaveSlotFacade] ";
    inline static const std::string CURRENT_SLOT_KEY = "SDF_CSI";
    inline static const std::string SLOT_LIST_KEY = "SDF_SIL";

    SaveSlotFacade() = delete;

    // -1: no current slot. Writing stores the index only; SetCurrentSlot changes slots.
    static int _pCurrSlotIdx();
    static void _pCurrSlotIdx(int value);
    static int _pCurrentSlot() { return _pCurrSlotIdx(); }
    // None without a current slot.
    static std::shared_ptr<SaveDataGroup> _pCurrSlotData();

    static std::string SlotGroupId(int slotIdx);
    static std::shared_ptr<ISaveDataGroup> FindSlotData(int slotIdx);
    static std::shared_ptr<SaveDataGroup> FindOrCreateSlotData(int slotIdx);
    static void EnsureSlotData(int slotIdx) { (void)FindOrCreateSlotData(slotIdx); }
    static std::shared_ptr<SaveDataGroup> CreateSlotData(int slotIdx);
    static bool HasSlotData(int slotIdx);
    // Opens the slot's group first, so a slot saved in an earlier run is really deleted.
    static void DeleteSlotData(int slotIdx);
    // Saves the data of the old slot, switches, loads the new slot's data, then raises
    // _OnCurrentSlotChanged.
    static void SetCurrentSlot(int newSlotIdx);

    static std::string _pSlotIdxListAsStr();
    static void _pSlotIdxListAsStr(const std::string& value);
    static const std::vector<int>& _pSlotIdxList();

    // The current slot's data; without one, reads give the default and writes do nothing.
    static bool HasKey(const std::string& key);
    static bool GetBool(const std::string& key, bool defaultValue);
    static std::int32_t GetInt(const std::string& key, std::int32_t defaultValue);
    static std::int64_t GetLong(const std::string& key, std::int64_t defaultValue);
    static std::uint64_t GetULong(const std::string& key, std::uint64_t defaultValue);
    static float GetFloat(const std::string& key, float defaultValue);
    static double GetDouble(const std::string& key, double defaultValue);
    static std::optional<std::string> GetString(const std::string& key, const std::optional<std::string>& defaultValue);
    static Platform::DateTime GetDateTime(const std::string& key, Platform::DateTime defaultValue);
    static void SetBool(const std::string& key, bool value);
    static void SetInt(const std::string& key, std::int32_t value);
    static void SetLong(const std::string& key, std::int64_t value);
    static void SetULong(const std::string& key, std::uint64_t value);
    static void SetFloat(const std::string& key, float value);
    static void SetDouble(const std::string& key, double value);
    static void SetString(const std::string& key, const std::string& value);
    static void SetDateTime(const std::string& key, Platform::DateTime value);
    static void DeleteAll();
    static void DeleteKey(const std::string& key);

    static Platform::Event<>& _OnCurrentSlotChanged();

private:
    static void InitSlotIdxList();
    static void RememberSlotIdx(int slotIdx);
    static void ForgetSlotIdx(int slotIdx);
    static void SaveSlotIdxList();
};

}  // namespace VeltoEngine::SaveData
