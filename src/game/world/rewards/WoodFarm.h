#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/SceneObject.h"
#include "platform/reflection/Registry.h"
#include "ui/widgets/Reactions.h"

class ResourcePickup;

// A tree-like object that throws wood pickups around itself when hit. Nothing in this game
// hits one; a placed farm does nothing.
class WoodFarm : public Platform::Component {
    PLATFORM_REFLECT(WoodFarm, Platform::Component,
        f.Field("_capacity", &Self::_capacity);
        f.Field("_react", &Self::_react);
        f.Field("_leaves", &Self::_leaves);
        f.Field("_dust", &Self::_dust);
        f.Field("_canChop", &Self::_canChop));

public:
    static constexpr const char* DEBUG_LOG_PREFIX = "[WoodFarm] ";

    // Editor fields.
    int _capacity = 10;
    Platform::Ref<ReactBounce> _react;
    Platform::Ref<Platform::SceneObject> _leaves;
    Platform::Ref<Platform::SceneObject> _dust;

    bool _canChop = false;
    // Thrown and not yet collected.
    std::vector<Platform::Ref<ResourcePickup>> _resourcePickupsCollected;

    // Full one short of the capacity.
    bool _pIsFull() const { return static_cast<int>(_resourcePickupsCollected.size()) >= _capacity - 1; }
    bool _pHasPickups() const { return !_resourcePickupsCollected.empty(); }
    bool _pOnCooldown() const { return !_canChop; }

    void TakeHit(bool spawnWood);
    void SpawnWood();
    void ToggleChopWood() { _canChop = !_canChop; }

protected:
    void OnDestroy() override;

private:
    void OnPickupCollected(ResourcePickup* pickup);
    void Bounce(float strength);
    void EffectCopy(const Platform::Ref<Platform::SceneObject>& effect, float lifetime);
};
