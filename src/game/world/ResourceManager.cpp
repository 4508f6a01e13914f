/*
 * Keeps the resource counts in one static table, moves them to and from a text in the save, and
 * tells listeners of gains and spending. Start-up zeroes the table, loads the stored text and then
 * hooks Save to the save event. Spending lowers the count at once; a gain first sends an icon to
 * the HUD and is added when it lands, so a count can lag behind a gain still in flight.
 */
#include "game/world/ResourceManager.h"

#include <charconv>
#include <string_view>

#include "core/data/EnumUtils.h"
#include "game/world/HudLink.h"
#include "persistence/SaveDataFacade.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Reset.h"

using VeltoEngine::SaveData::SaveDataFacade;
using EResourceType = GlobalDefines::EResourceType;

const bool ResourceManager::resetRegistered_ = Platform::ResetRegistry::Add([] {
    _resources.Clear();
    _OnResourceChanged.Clear();
});

const int* ResourceManager::Counts::Find(EResourceType type) const {
    for (const Entry& e : entries_)
        if (e.first == type) return &e.second;
    return nullptr;
}

int* ResourceManager::Counts::Find(EResourceType type) {
    return const_cast<int*>(static_cast<const Counts*>(this)->Find(type));
}

// Overwrites an existing entry, so a type appears at most once in the table and in the stored
// text.
void ResourceManager::Counts::Set(EResourceType type, int count) {
    if (int* c = Find(type)) {
        *c = count;
        return;
    }
    entries_.emplace_back(type, count);
}

void ResourceManager::startInitialising() {
    InitialisationObject::startInitialising();
    _currentState = InitialisationState::INITIALISING;
    Platform::Log::Info("AddResource: startInitialising.");
    _resources.Clear();
    for (EResourceType t : {EResourceType::WOOD, EResourceType::METAL, EResourceType::ROPE, EResourceType::COIN})
        _resources.Set(t, 0);
    // Comes before Save is hooked up, so the zeros above cannot be written over the stored counts.
    Load();
    // Bound to this job, so a manager destroyed with its scene drops out of the save.
    SaveDataFacade::_pOnSave() += Platform::Callback<void()>(this, &ResourceManager::Save);
    _currentState = InitialisationState::FINISHED;
}

void ResourceManager::Load() {
    const std::string text =
        SaveDataFacade::GetString(GlobalDefines::SK_RESOURCES, std::string()).value_or(std::string());
    if (text.empty()) return;
    // Replaces the whole table: after "0-12|3-40" METAL and ROPE have no entry, which the methods
    // below treat as holding none.
    _resources = FromStoredText(text);
}

void ResourceManager::Save() {
    const std::string text = ToStoredText(_resources);
    // An empty table leaves the earlier stored text standing.
    if (!text.empty()) SaveDataFacade::SetString(GlobalDefines::SK_RESOURCES, text);
}

std::string ResourceManager::ToStoredText(const Counts& counts) {
    std::string text;
    for (const auto& [type, count] : counts) {
        if (!text.empty()) text += '|';
        text += std::to_string(static_cast<int>(type)) + "-" + std::to_string(count);
    }
    return text;
}

namespace {

bool ReadType(std::string_view part, EResourceType& type) {
    EResourceType parsed{};
    if (!VeltoEngine::EnumUtils::ToEnum(part, parsed)) return false;
    // The number form takes any value; only the four resources are stored.
    switch (parsed) {
        case EResourceType::WOOD:
        case EResourceType::METAL:
        case EResourceType::ROPE:
        case EResourceType::COIN: type = parsed; return true;
        default: return false;
    }
}

// Accepts the text only if all of it is a number that fits an int: "12" passes, while "12x", "+5"
// and "99999999999" fail.
bool ReadCount(std::string_view part, int& count) {
    if (part.empty()) return false;
    const char* end = part.data() + part.size();
    auto [ptr, ec] = std::from_chars(part.data(), end, count);
    return ec == std::errc() && ptr == end;
}

}  // namespace

// Bad pieces are skipped one by one: "0-12|x|3-40" warns about "x" and still yields WOOD 12 and
// COIN 40. If a type comes twice, the later count wins.
ResourceManager::Counts ResourceManager::FromStoredText(const std::string& text) {
    Counts counts;
    std::string_view rest(text);
    while (true) {
        const std::size_t bar = rest.find('|');
        const std::string_view piece = rest.substr(0, bar);
        // The first dash splits the piece, so a negative count can be read back: "0--5" is type 0
        // and count -5.
        const std::size_t dash = piece.find('-');
        EResourceType type{};
        int count = 0;
        if (dash == std::string_view::npos || !ReadType(piece.substr(0, dash), type) ||
            !ReadCount(piece.substr(dash + 1), count)) {
            Platform::Log::Warning("[ResourceManager] Load: skipped the stored piece \"" + std::string(piece) + "\"");
        } else {
            counts.Set(type, count);
        }
        // Must come before the step below: npos + 1 wraps to 0, so nothing would be removed and
        // the loop would never end.
        if (bar == std::string_view::npos) break;
        rest.remove_prefix(bar + 1);
    }
    return counts;
}

// Takes what there is, up to qty, and still answers true: with 3 held and 5 asked, 3 are taken and
// listeners hear -3. The return value does not tell how many were taken; the event does.
bool ResourceManager::TryGetResource(EResourceType resourceType, int qty) {
    int* count = _resources.Find(resourceType);
    if (!count || *count <= 0) return false;
    const int taken = std::min(*count, qty);
    *count -= taken;
    _OnResourceChanged.Raise(resourceType, -taken);
    return true;
}

void ResourceManager::AddResource(EResourceType resourceType, int amount, const Platform::Vector3& fromPosition,
                                  bool animate) {
    // A new slot is given the count before this gain, because the amount is added on landing: with
    // 5 held and 3 gained, it is created with 5.
    if (amount > 0 && !HudLink::HasResourceSlot(resourceType)) {
        const int* count = _resources.Find(resourceType);
        HudLink::CreateNewSlot(resourceType, count ? *count : 0);
    }
    HudLink::Flight flight;
    flight.to = HudLink::SlotPosition(resourceType);
    // Without animation the flight still runs, from the slot to itself, so the count is added by
    // the same path.
    flight.from = animate ? fromPosition : flight.to;
    flight.initialUpVelocity = Platform::Random::Range(0.05f, 0.25f);
    flight.initialUpDuration = 0.2f;
    flight.speed = Platform::Random::Range(0.35f, 0.45f);
    flight.type = ResourceToMoverType(resourceType);
    flight.action = ScreenLayerEffects::EMoverAction::WORLD_TO_UI;
    HudLink::StartFlight(flight, [resourceType, amount] {
        HudLink::PulseInventorySlot(resourceType);
        // Looked up on landing and not before the flight, since the count may have changed in
        // between.
        int* count = _resources.Find(resourceType);
        _resources.Set(resourceType, (count ? *count : 0) + amount);
        _OnResourceChanged.Raise(resourceType, amount);
    });
}

ScreenLayerEffects::EMoverType ResourceManager::ResourceToMoverType(EResourceType resourceType) {
    switch (resourceType) {
        case EResourceType::METAL: return ScreenLayerEffects::EMoverType::METAL;
        case EResourceType::ROPE: return ScreenLayerEffects::EMoverType::ROPE;
        default: return ScreenLayerEffects::EMoverType::WOOD;
    }
}
