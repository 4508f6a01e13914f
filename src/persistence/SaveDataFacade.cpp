/*
 * Holds one process-wide state of saved data: a default backend, a global group and a list of
 * external groups, built by whichever call comes first. Typed reads and writes pass straight to
 * the chosen group, which works against its backend. Save lets listeners write their values before
 * the groups flush, while Load has the groups load before listeners are told. External groups are
 * looked up by id through a one-entry cache, which deletion must clear. A reset puts the state
 * back to unbuilt, so the next call sets it up again.
 */
#include "persistence/SaveDataFacade.h"

#include <algorithm>
#include <vector>

#include "core/debugmenu/VeltoDebugMenuManager.h"
#include "persistence/SaveDataBackend_PlayerPrefs.h"
#include "persistence/SaveDataDebugMenus.h"
#include "platform/Log.h"
#include "platform/Reset.h"
#include "platform/Startup.h"
#include "startup/AppOpenCloseEvents.h"

namespace VeltoEngine::SaveData {
namespace {
// Everything the facade remembers, in one struct so that a reset can replace it whole,
// subscriptions included. A default-made value means not set up.
struct FacadeState {
    bool initialised = false;
    std::shared_ptr<ISaveDataBackend> defaultBackend;
    std::shared_ptr<SaveDataGroup> globalData;
    // Creation order, so every loop over the groups runs the same way on every run.
    std::vector<std::shared_ptr<SaveDataGroup>> extGroups;
    // The id and group of the last successful lookup, set and cleared together. The id is optional
    // so that an empty id is not mistaken for no lookup.
    std::optional<std::string> cachedGroupID;
    std::shared_ptr<SaveDataGroup> cachedGroup;
    Platform::Event<> onSave;
    Platform::Event<> onLoaded;
    std::shared_ptr<VeltoDebugMenu> debugMenu;
};

// Made on the first call. The reset assigns a fresh value into the same object, so a reference
// from State() stays valid, but the groups and backends it led to may be gone.
FacadeState& State() {
    static FacadeState state;
    static const bool registered = Platform::ResetRegistry::Add([] { State() = FacadeState{}; });
    (void)registered;
    return state;
}

std::string BackendId(const std::shared_ptr<ISaveDataBackend>& backend) {
    return backend ? backend->_pSaveDataBackendId() : "null";
}

// Saved values are read before the first scene loads, so the facade comes first of all.
const bool kInitOnLoadRegistered =
    Platform::Startup::BeforeFirstScene(-1000, "SaveDataFacade.InitOnLoad", [] { SaveDataFacade::InitOnLoad(); });
}  // namespace

// --- set-up ---

void SaveDataFacade::EnsureInitialised() {
    FacadeState& s = State();
    if (s.initialised) return;
    // Set first: making the global group asks for the default backend again.
    s.initialised = true;
    // The backend must come before the global group: the group's constructor asks for the default
    // backend and reads its stored key list from it.
    InitDefaultBackend();
    InitGlobalData();
    InitExternalGroups();
}

void SaveDataFacade::InitDefaultBackend() {
    FacadeState& s = State();
    if (!s.defaultBackend) s.defaultBackend = std::make_shared<SaveDataBackend_PlayerPrefs>();
    Platform::Log::Info(LOG_TAG + "InitDefaultBackend: " + BackendId(s.defaultBackend));
}

void SaveDataFacade::InitGlobalData() { State().globalData = std::make_shared<SaveDataGroup>(GLOBAL_GROUP_ID, false); }

void SaveDataFacade::InitExternalGroups() {
    FacadeState& s = State();
    s.extGroups.clear();
    s.cachedGroupID.reset();
    s.cachedGroup.reset();
}

void SaveDataFacade::InitOnLoad() {
    EnsureInitialised();
    // The save cycle: every open loads, every close saves; the first subscription makes the
    // lifecycle object.
    if (AppOpenCloseEvents::_pHasHandledAppOpen()) Load();
    // An app open handled before this point was answered by the direct Load above; later ones
    // arrive through the event.
    AppOpenCloseEvents::_pOnAppOpen() += &SaveDataFacade::Load;
    AppOpenCloseEvents::_pOnAppClose() += &SaveDataFacade::Save;
    CreateDebugMenu();
}

void SaveDataFacade::CreateDebugMenu() {
    EnsureInitialised();
    auto page = std::make_shared<DebugMenu>();
    VeltoDebugMenuManager::RegisterRootDebugMenu(page);
    State().debugMenu = page;
}

std::shared_ptr<VeltoDebugMenu> SaveDataFacade::_pDebugMenu() {
    EnsureInitialised();
    return State().debugMenu;
}

// --- typed access ---

ISaveDataGroup& SaveDataFacade::GroupOrGlobal(ISaveDataGroup* group) {
    // Every typed call comes through here, so the first of them sets the facade up. The reference
    // carries no ownership and must not be kept across a reset, which drops the global group.
    EnsureInitialised();
    return group ? *group : *State().globalData;
}

bool SaveDataFacade::HasKey(const std::string& key, ISaveDataGroup* group) { return GroupOrGlobal(group).HasKey(key); }
bool SaveDataFacade::GetBool(const std::string& key, bool defaultValue, ISaveDataGroup* group) {
    return GroupOrGlobal(group).GetBool(key, defaultValue);
}
std::int32_t SaveDataFacade::GetInt(const std::string& key, std::int32_t defaultValue, ISaveDataGroup* group) {
    return GroupOrGlobal(group).GetInt(key, defaultValue);
}
std::int64_t SaveDataFacade::GetLong(const std::string& key, std::int64_t defaultValue, ISaveDataGroup* group) {
    return GroupOrGlobal(group).GetLong(key, defaultValue);
}
std::uint64_t SaveDataFacade::GetULong(const std::string& key, std::uint64_t defaultValue, ISaveDataGroup* group) {
    return GroupOrGlobal(group).GetULong(key, defaultValue);
}
float SaveDataFacade::GetFloat(const std::string& key, float defaultValue, ISaveDataGroup* group) {
    return GroupOrGlobal(group).GetFloat(key, defaultValue);
}
double SaveDataFacade::GetDouble(const std::string& key, double defaultValue, ISaveDataGroup* group) {
    return GroupOrGlobal(group).GetDouble(key, defaultValue);
}
std::optional<std::string> SaveDataFacade::GetString(const std::string& key,
                                                     const std::optional<std::string>& defaultValue,
                                                     ISaveDataGroup* group) {
    return GroupOrGlobal(group).GetString(key, defaultValue);
}
Platform::DateTime SaveDataFacade::GetDateTime(const std::string& key, Platform::DateTime defaultValue,
                                               ISaveDataGroup* group) {
    return GroupOrGlobal(group).GetDateTime(key, defaultValue);
}

void SaveDataFacade::SetBool(const std::string& key, bool value, ISaveDataGroup* group) {
    GroupOrGlobal(group).SetBool(key, value);
}
void SaveDataFacade::SetInt(const std::string& key, std::int32_t value, ISaveDataGroup* group) {
    GroupOrGlobal(group).SetInt(key, value);
}
void SaveDataFacade::SetLong(const std::string& key, std::int64_t value, ISaveDataGroup* group) {
    GroupOrGlobal(group).SetLong(key, value);
}
void SaveDataFacade::SetULong(const std::string& key, std::uint64_t value, ISaveDataGroup* group) {
    GroupOrGlobal(group).SetULong(key, value);
}
void SaveDataFacade::SetFloat(const std::string& key, float value, ISaveDataGroup* group) {
    GroupOrGlobal(group).SetFloat(key, value);
}
void SaveDataFacade::SetDouble(const std::string& key, double value, ISaveDataGroup* group) {
    GroupOrGlobal(group).SetDouble(key, value);
}
void SaveDataFacade::SetString(const std::string& key, const std::string& value, ISaveDataGroup* group) {
    GroupOrGlobal(group).SetString(key, value);
}
void SaveDataFacade::SetDateTime(const std::string& key, Platform::DateTime value, ISaveDataGroup* group) {
    GroupOrGlobal(group).SetDateTime(key, value);
}
void SaveDataFacade::DeleteKey(const std::string& key, ISaveDataGroup* group) { GroupOrGlobal(group).DeleteKey(key); }
void SaveDataFacade::DeleteAll(ISaveDataGroup* group) { GroupOrGlobal(group).DeleteAll(); }

// --- save and load ---

void SaveDataFacade::Save() {
    EnsureInitialised();
    FacadeState& s = State();
    if (!s.onSave.Empty()) s.onSave.Raise();
    // A save handler may have reset the facade; take the groups as they are now.
    const std::shared_ptr<SaveDataGroup> global = State().globalData;
    // A copy, so a group made or deleted during the loop does not disturb it. Groups on the
    // default backend each flush that same backend: the global group and two external ones make
    // three Save calls on it.
    const std::vector<std::shared_ptr<SaveDataGroup>> groups = State().extGroups;
    // Null when a handler reset the facade and nothing has set it up again; the copied list is
    // then empty too, and nothing is saved.
    if (global) global->Save();
    for (const auto& g : groups) g->Save();
}

void SaveDataFacade::Load() {
    EnsureInitialised();
    const std::shared_ptr<SaveDataGroup> global = State().globalData;
    const std::vector<std::shared_ptr<SaveDataGroup>> groups = State().extGroups;
    if (global) global->Load();
    for (const auto& g : groups) g->Load();
    FacadeState& s = State();
    if (!s.onLoaded.Empty()) s.onLoaded.Raise();
}

Platform::Event<>& SaveDataFacade::_pOnSave() {
    EnsureInitialised();
    return State().onSave;
}

Platform::Event<>& SaveDataFacade::_pOnLoaded() {
    EnsureInitialised();
    return State().onLoaded;
}

// --- groups ---

std::shared_ptr<SaveDataGroup> SaveDataFacade::_pGlobalData() {
    EnsureInitialised();
    return State().globalData;
}

std::vector<std::shared_ptr<SaveDataGroup>> SaveDataFacade::_pExternalGroups() {
    EnsureInitialised();
    return State().extGroups;
}

std::shared_ptr<ISaveDataGroup> SaveDataFacade::FindSaveDataGroup(const std::string& groupID) {
    return FindExternalGroup(groupID);
}

std::shared_ptr<SaveDataGroup> SaveDataFacade::FindExternalGroup(const std::string& groupID) {
    EnsureInitialised();
    FacadeState& s = State();
    // Saves the search when the same id is asked for repeatedly. A miss is not remembered, so a
    // group created after a failed lookup is found by the next one.
    if (s.cachedGroupID && *s.cachedGroupID == groupID && s.cachedGroup) return s.cachedGroup;
    auto it = std::find_if(s.extGroups.begin(), s.extGroups.end(),
                           [&groupID](const auto& g) { return g->_pGroupId() == groupID; });
    if (it == s.extGroups.end()) return nullptr;
    s.cachedGroupID = groupID;
    s.cachedGroup = *it;
    return *it;
}

std::shared_ptr<SaveDataGroup> SaveDataFacade::CreateSaveDataGroup(const std::string& groupID,
                                                                   std::shared_ptr<ISaveDataBackend> nonDefaultBackend) {
    EnsureInitialised();
    Platform::Log::Info(LOG_TAG + "CreateSaveDataGroup: " + groupID);
    if (std::shared_ptr<SaveDataGroup> existing = FindExternalGroup(groupID)) {
        Platform::Log::Error(LOG_TAG + "CreateSaveDataGroup: Group already exists:" + groupID);
        return existing;
    }
    auto group = std::make_shared<SaveDataGroup>(groupID, true);
    // The constructor has by now read a key list from the default backend, if there is one;
    // setting the group's own backend clears that and reads the list from there. Without one the
    // group follows the default backend.
    if (nonDefaultBackend) group->_pNonDefaultBackend(std::move(nonDefaultBackend));
    State().extGroups.push_back(group);
    return group;
}

std::shared_ptr<SaveDataGroup> SaveDataFacade::FindOrCreateSaveDataGroup(
    const std::string& groupID, std::shared_ptr<ISaveDataBackend> nonDefaultBackend) {
    if (std::shared_ptr<SaveDataGroup> existing = FindExternalGroup(groupID)) {
        // No backend passed means nothing to compare. A different one is only reported; the group
        // keeps the backend it has.
        if (nonDefaultBackend && nonDefaultBackend != existing->_pNonDefaultBackend()) {
            Platform::Log::Error(LOG_TAG + "FindOrCreateSaveDataGroup: Found group with wrong back-end");
        }
        return existing;
    }
    return CreateSaveDataGroup(groupID, std::move(nonDefaultBackend));
}

void SaveDataFacade::DeleteSaveDataGroup(const std::string& groupID) {
    EnsureInitialised();
    Platform::Log::Info(LOG_TAG + "DeleteSaveDataGroup: " + groupID);
    const std::shared_ptr<SaveDataGroup> group = FindExternalGroup(groupID);
    if (!group) return;
    // Must come before _pIsDeleted, since a deleted group refuses DeleteAll. The local pointer
    // keeps the group alive through the erase below.
    group->DeleteAll();
    FacadeState& s = State();
    s.extGroups.erase(std::remove(s.extGroups.begin(), s.extGroups.end(), group), s.extGroups.end());
    // The lookup above has put this group in the cache, so without this a later find for the id
    // would return the deleted group.
    if (s.cachedGroup == group) {
        s.cachedGroup.reset();
        s.cachedGroupID.reset();
    }
    group->_pIsDeleted(true);
}

// --- backends ---

std::shared_ptr<ISaveDataBackend> SaveDataFacade::_pDefaultBackend() {
    EnsureInitialised();
    return State().defaultBackend;
}

// Groups with no backend of their own ask for the default at each use, so the new one counts from
// their next call. Null leaves those groups without a backend: reads give the default value and
// writes log an error.
void SaveDataFacade::_pDefaultBackend(std::shared_ptr<ISaveDataBackend> value) {
    EnsureInitialised();
    State().defaultBackend = std::move(value);
}

void SaveDataFacade::SetDefaultBackend(std::shared_ptr<ISaveDataBackend> backend) {
    EnsureInitialised();
    Platform::Log::Info(LOG_TAG + "SetDefaultBackend: " + BackendId(backend));
    State().defaultBackend = std::move(backend);
}

// Null puts the global group back on the default backend. Passing the backend it already has
// changes nothing and reads no list.
void SaveDataFacade::SetBackend(std::shared_ptr<ISaveDataBackend> backend) {
    EnsureInitialised();
    Platform::Log::Info(LOG_TAG + "SetBackend: " + BackendId(backend));
    State().globalData->_pNonDefaultBackend(std::move(backend));
}

}  // namespace VeltoEngine::SaveData
