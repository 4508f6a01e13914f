/*
 * Maps slot numbers to save-data groups named "slot0", "slot1" and so on, and sends keyed reads
 * and writes to the group of the current slot. Two preference values lie behind it: the current
 * index and a "|"-joined list of remembered indices. The list is parsed on first use and then kept
 * as a vector, which is written back as text when an index is added or removed. Opening or
 * creating a slot with FindOrCreateSlotData or CreateSlotData also remembers its index. The state
 * sits in a single SlotState, built on demand and dropped by a platform reset.
 */
#include "persistence/SaveSlotFacade.h"

#include <algorithm>
#include <charconv>

#include "persistence/PlayerPrefsValue.h"
#include "persistence/SaveDataFacade.h"
#include "platform/Log.h"
#include "platform/Reset.h"
#include "platform/prefs/PlayerPrefs.h"

namespace VeltoEngine::SaveData {

namespace {
// Dropped as a whole on reset, so neither the parsed list nor the event's subscribers outlive it.
struct SlotState {
    PlayerPrefsValue<int> currSlotIdx{
        SaveSlotFacade::CURRENT_SLOT_KEY,
        [](const std::string& key, const int& def) { return Platform::PlayerPrefs::GetInt(key, def); },
        [](const std::string& key, const int& value) { Platform::PlayerPrefs::SetInt(key, value); }, -1, true};
    PlayerPrefsValue<std::string> slotIdxListAsStr{
        SaveSlotFacade::SLOT_LIST_KEY,
        [](const std::string& key, const std::string& def) { return Platform::PlayerPrefs::GetString(key, def); },
        [](const std::string& key, const std::string& value) { Platform::PlayerPrefs::SetString(key, value); },
        std::string(), true};
    // nullopt means not parsed yet; an empty vector means parsed, with no slots.
    std::optional<std::vector<int>> slotIdxList;
    Platform::Event<> onCurrentSlotChanged;
};

SlotState& State() {
    static std::unique_ptr<SlotState> state;
    // A function-local static is initialised once, so the reset action is registered a single time
    // however often the state is rebuilt.
    static const bool registered = Platform::ResetRegistry::Add([] { state.reset(); });
    (void)registered;
    // Runs on first use and again after a reset. References taken from an earlier State() call
    // dangle once the reset has run.
    if (!state) state = std::make_unique<SlotState>();
    return *state;
}

void Info(const std::string& text) { Platform::Log::Info(SaveSlotFacade::LOG_TAG + text); }

// Accepts a string only if all of it is one int: "12" gives 12 and "+7" gives 7, while "", "12a",
// " 3" and "99999999999" give nullopt.
std::optional<int> ParseInt32(const std::string& s) {
    const char* begin = s.data();
    const char* end = s.data() + s.size();
    // std::from_chars takes a minus sign but no plus sign, so the plus is stepped over by hand.
    if (begin != end && *begin == '+') ++begin;
    int v = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, v);
    if (begin == end || ec != std::errc() || ptr != end) return std::nullopt;
    return v;
}
}  // namespace

int SaveSlotFacade::_pCurrSlotIdx() { return State().currSlotIdx._pValue(); }
void SaveSlotFacade::_pCurrSlotIdx(int value) { State().currSlotIdx._pValue(value); }

std::shared_ptr<SaveDataGroup> SaveSlotFacade::_pCurrSlotData() {
    // A current slot's group is opened on demand, so even HasKey or a getter can create it and add
    // its index to the list.
    const int idx = _pCurrSlotIdx();
    return idx < 0 ? nullptr : FindOrCreateSlotData(idx);
}

std::string SaveSlotFacade::SlotGroupId(int slotIdx) { return "slot" + std::to_string(slotIdx); }

// A plain lookup that leaves the remembered list alone, unlike FindOrCreateSlotData.
std::shared_ptr<ISaveDataGroup> SaveSlotFacade::FindSlotData(int slotIdx) {
    return SaveDataFacade::FindSaveDataGroup(SlotGroupId(slotIdx));
}

std::shared_ptr<SaveDataGroup> SaveSlotFacade::FindOrCreateSlotData(int slotIdx) {
    std::shared_ptr<SaveDataGroup> group = SaveDataFacade::FindOrCreateSaveDataGroup(SlotGroupId(slotIdx));
    // Remembered only once there is a group, so a failed open adds no index.
    if (group) RememberSlotIdx(slotIdx);
    return group;
}

std::shared_ptr<SaveDataGroup> SaveSlotFacade::CreateSlotData(int slotIdx) {
    Info("CreateSlotData: " + std::to_string(slotIdx));
    std::shared_ptr<SaveDataGroup> group = SaveDataFacade::CreateSaveDataGroup(SlotGroupId(slotIdx));
    if (group) RememberSlotIdx(slotIdx);
    return group;
}

bool SaveSlotFacade::HasSlotData(int slotIdx) {
    // Answers from the list, not from the groups. This call also fills slotIdxList, which
    // RememberSlotIdx and ForgetSlotIdx count on when they dereference it.
    const auto& list = _pSlotIdxList();
    return std::find(list.begin(), list.end(), slotIdx) != list.end();
}

void SaveSlotFacade::DeleteSlotData(int slotIdx) {
    Info("DeleteSlotData: " + std::to_string(slotIdx));
    // Opening the group reads its stored key list, so keys saved in an earlier run go too.
    (void)SaveDataFacade::FindOrCreateSaveDataGroup(SlotGroupId(slotIdx));
    SaveDataFacade::DeleteSaveDataGroup(SlotGroupId(slotIdx));
    ForgetSlotIdx(slotIdx);
}

void SaveSlotFacade::SetCurrentSlot(int newSlotIdx) {
    Info("SetCurrentSlot: " + std::to_string(newSlotIdx));
    const int oldSlotIdx = _pCurrSlotIdx();
    if (newSlotIdx == oldSlotIdx) return;
    Info("SetCurrentSlot: Changing slot: " + std::to_string(oldSlotIdx) + " -> " + std::to_string(newSlotIdx));
    // Going from -1 to 2 saves and loads, and from 2 to -1 only saves. A move between two
    // different negative indices does neither but still raises the event.
    if (oldSlotIdx >= 0 || newSlotIdx >= 0) SaveDataFacade::Save();
    _pCurrSlotIdx(newSlotIdx);
    if (newSlotIdx >= 0) SaveDataFacade::Load();
    // Raised last, so a handler that reads through the facade already gets the new slot.
    State().onCurrentSlotChanged.Raise();
}

std::string SaveSlotFacade::_pSlotIdxListAsStr() { return State().slotIdxListAsStr._pValue(); }
// Replaces the stored text only; a list that is already parsed stays as it is.
void SaveSlotFacade::_pSlotIdxListAsStr(const std::string& value) { State().slotIdxListAsStr._pValue(value); }

const std::vector<int>& SaveSlotFacade::_pSlotIdxList() {
    if (!State().slotIdxList) InitSlotIdxList();
    return *State().slotIdxList;
}

void SaveSlotFacade::InitSlotIdxList() {
    Info("InitSlotIdxList");
    std::vector<int> list;
    const std::string text = _pSlotIdxListAsStr();
    // Empty text means no slots. Without this check the loop would see one empty piece and log an
    // error.
    if (!text.empty()) {
        std::size_t start = 0;
        while (true) {
            const std::size_t bar = text.find('|', start);
            const std::string piece = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
            const std::optional<int> idx = ParseInt32(piece);
            // A bad piece is logged and skipped, and the rest still count: "0|x|-1|2" gives {0,
            // 2}. The stored text keeps the bad pieces until the next SaveSlotIdxList.
            if (!idx) {
                Platform::Log::Error(LOG_TAG + "get__pSlotIdxList: Unexpected idxStr: " + piece);
            } else if (*idx < 0) {
                Platform::Log::Error(LOG_TAG + "get__pSlotIdxList: Unexpected idx: " + std::to_string(*idx));
            } else {
                list.push_back(*idx);
            }
            if (bar == std::string::npos) break;
            start = bar + 1;
        }
    }
    State().slotIdxList = std::move(list);
}

void SaveSlotFacade::RememberSlotIdx(int slotIdx) {
    if (HasSlotData(slotIdx)) return;
    Info("RememberSlotIdx: " + std::to_string(slotIdx));
    // Appended, so the list keeps the order in which slots were first remembered, not numeric
    // order.
    State().slotIdxList->push_back(slotIdx);
    SaveSlotIdxList();
}

void SaveSlotFacade::ForgetSlotIdx(int slotIdx) {
    if (!HasSlotData(slotIdx)) return;
    Info("ForgetSlotIdx: " + std::to_string(slotIdx));
    auto& list = *State().slotIdxList;
    // The HasSlotData check guarantees a match; erasing end() would be undefined behaviour.
    list.erase(std::find(list.begin(), list.end(), slotIdx));
    SaveSlotIdxList();
}

void SaveSlotFacade::SaveSlotIdxList() {
    Info("SaveSlotIdxList");
    std::string text;
    for (int idx : _pSlotIdxList()) {
        // Each index writes at least one digit, so the text is empty only before the first one:
        // {0, 2} becomes "0|2".
        if (!text.empty()) text += "|";
        text += std::to_string(idx);
    }
    _pSlotIdxListAsStr(text);
}

bool SaveSlotFacade::HasKey(const std::string& key) {
    auto group = _pCurrSlotData();
    return group && group->HasKey(key);
}

// GetString is written out by hand below because its default is taken by reference but returned by
// value, while this macro uses one Type for both.
#define SLOT_GET(Name, Type)                                                     \
    Type SaveSlotFacade::Name(const std::string& key, Type defaultValue) {       \
        auto group = _pCurrSlotData();                                           \
        return group ? group->Name(key, defaultValue) : defaultValue;            \
    }
#define SLOT_SET(Name, Type)                                                     \
    void SaveSlotFacade::Name(const std::string& key, Type value) {              \
        if (auto group = _pCurrSlotData()) group->Name(key, value);              \
    }
SLOT_GET(GetBool, bool)
SLOT_GET(GetInt, std::int32_t)
SLOT_GET(GetLong, std::int64_t)
SLOT_GET(GetULong, std::uint64_t)
SLOT_GET(GetFloat, float)
SLOT_GET(GetDouble, double)
SLOT_GET(GetDateTime, Platform::DateTime)
SLOT_SET(SetBool, bool)
SLOT_SET(SetInt, std::int32_t)
SLOT_SET(SetLong, std::int64_t)
SLOT_SET(SetULong, std::uint64_t)
SLOT_SET(SetFloat, float)
SLOT_SET(SetDouble, double)
SLOT_SET(SetString, const std::string&)
SLOT_SET(SetDateTime, Platform::DateTime)
#undef SLOT_GET
#undef SLOT_SET

std::optional<std::string> SaveSlotFacade::GetString(const std::string& key,
                                                     const std::optional<std::string>& defaultValue) {
    auto group = _pCurrSlotData();
    return group ? group->GetString(key, defaultValue) : defaultValue;
}

void SaveSlotFacade::DeleteAll() {
    // Empties the group only; the slot stays current and remembered, unlike after DeleteSlotData.
    if (auto group = _pCurrSlotData()) group->DeleteAll();
}

void SaveSlotFacade::DeleteKey(const std::string& key) {
    if (auto group = _pCurrSlotData()) group->DeleteKey(key);
}

Platform::Event<>& SaveSlotFacade::_OnCurrentSlotChanged() { return State().onCurrentSlotChanged; }

}  // namespace VeltoEngine::SaveData
