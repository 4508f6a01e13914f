#pragma once
#include <string>
#include <utility>
#include <vector>

#include "game/screens/ScreenLayerEffects.h"
#include "game/world/GlobalDefines.h"
#include "platform/Event.h"
#include "platform/math/Vector3.h"
#include "platform/reflection/Registry.h"
#include "startup/InitialisationObject.h"

// The resource counts, class-wide: a start-up job of the game scene loads them and writes them
// on every save. Gains are credited when their icon lands on the HUD slot; taking is at once.
class ResourceManager : public InitialisationObject {
    PLATFORM_REFLECT(ResourceManager, InitialisationObject, );

    using EResourceType = GlobalDefines::EResourceType;

    // Counts by type, in the order the entries were made (the order of the stored text).
    class Counts {
    public:
        using Entry = std::pair<EResourceType, int>;
        std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
        std::vector<Entry>::const_iterator end() const { return entries_.end(); }
        std::size_t size() const { return entries_.size(); }
        bool empty() const { return entries_.empty(); }
        bool Contains(EResourceType type) const { return Find(type) != nullptr; }
        // None when the type has no entry.
        const int* Find(EResourceType type) const;
        int* Find(EResourceType type);
        // Sets the count, adding the entry at the end when there is none.
        void Set(EResourceType type, int count);
        void Clear() { entries_.clear(); }

    private:
        std::vector<Entry> entries_;
    };

    // Carries the type and the signed change.
    inline static Platform::Event<EResourceType, int> _OnResourceChanged;

    static const Counts& _pResources() { return _resources; }
    // Takes up to `qty` when the type has a positive count; false (nothing raised) otherwise.
    static bool TryGetResource(EResourceType resourceType, int qty);
    static void AddResource(EResourceType resourceType, int amount, const Platform::Vector3& fromPosition,
                            bool animate);
    static ScreenLayerEffects::EMoverType ResourceToMoverType(EResourceType resourceType);

    // The stored form: "<type>-<count>" per entry, joined by "|".
    static std::string ToStoredText(const Counts& counts);
    // Pieces naming no resource, or whose count is not a whole 32-bit number, are skipped with
    // a warning; a type listed twice keeps its last count.
    static Counts FromStoredText(const std::string& text);

    void Save();

protected:
    void startInitialising() override;

private:
    void Load();

    inline static Counts _resources;
    static const bool resetRegistered_;
};
