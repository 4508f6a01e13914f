#pragma once
#include "core/pools/PrefabPool.h"
#include "game/ftue/FtueStageModifier.h"
#include "game/world/GlobalDefines.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/reflection/Registry.h"

class Station;

// One unit of wood, metal or rope lying on the train: the player walks into it while the train
// moves or stands at a station, and the unit reaches the balance a moment later.
class ResourcePickup : public Platform::Component, public PrefabPool::IPoolCallbacks {
    PLATFORM_REFLECT(ResourcePickup, Platform::Component,
        f.Field("_resourceType", &Self::_resourceType);
        f.Field("_ftueArrow", &Self::_ftueArrow);
        f.Field("_collider", &Self::_collider);
        f.Field("_addToInvDelay", &Self::_addToInvDelay);
        f.Field("_ftueStageType", &Self::_ftueStageType);
        f.Method("Collect", &Self::Collect);
        f.Method("AddToInventory", &Self::AddToInventory));

public:
    static constexpr const char* DEBUG_LOG_PREFIX = "[ResourcePickup] ";

    // Editor fields.
    GlobalDefines::EResourceType _resourceType = GlobalDefines::EResourceType::WOOD;
    Platform::Ref<Platform::SceneObject> _ftueArrow;
    Platform::Ref<Platform::BoxCollider> _collider;
    float _addToInvDelay = 0;
    FtueStageModifier::EFtueStageType _ftueStageType = FtueStageModifier::EFtueStageType::NONE;

    // Raised with the pickup when it is collected; emptied when it goes back to its pool.
    Platform::Event<ResourcePickup*> _OnCollected;

    GlobalDefines::EResourceType _pResourceType() const { return _resourceType; }
    void _pResourceType(GlobalDefines::EResourceType type) { _resourceType = type; }
    Station* _pHaven() const { return _haven.Get(); }
    PrefabPool* _pPool() const { return _pool.Get(); }
    bool _pIsCollected() const { return _isCollected; }

    void Setup(Station* haven, bool isColliderEnabled, bool showFtueArrow, FtueStageModifier::EFtueStageType stageType);
    void Collect();
    void AddToInventory();
    void ToggleFtueArrow(bool isActive);
    void ReturnToPool();

    // PrefabPool::IPoolCallbacks.
    void OnInstantiated(PrefabPool* pool) override { _pool.Reset(pool); }
    // A pickup taken from its pool again may be collected again.
    void OnAllocatedFromPool() override { _isCollected = false; }
    void OnReturnToPool() override { _OnCollected.Clear(); }

protected:
    void OnPhysicsStep() override;
    void OnTriggerBegin(Platform::Collider* other) override;

private:
    Platform::Ref<Station> _haven;
    Platform::Ref<PrefabPool> _pool;
    // The trigger stays on until the unit is added; without this a second touch in that window
    // would pay the unit twice.
    bool _isCollected = false;
};
