#pragma once
#include "core/pools/PrefabPool.h"
#include "game/world/IWorldResetMember.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/reflection/Array.h"
#include "platform/reflection/Registry.h"

#include "game/world/scenery/Vegetation.h"

// One pooled stretch of ground: a world-reset member while it is out of its pool, with the
// plants below it put back when it returns.
class TerrainSection : public Platform::Component, public PrefabPool::IPoolCallbacks, public IWorldResetMember {
    PLATFORM_REFLECT(TerrainSection, Platform::Component, f.Field("_vegetation", &Self::_vegetation));

public:
    static constexpr const char* DEBUG_LOG_PREFIX = "[TerrainSection] ";

    Platform::Array<Platform::Ref<Vegetation>> _vegetation;

    void OnInstantiated(PrefabPool* pool) override;
    void OnAllocatedFromPool() override;
    void OnReturnToPool() override;
    void RegisterWorldResetMember() override;
    void UnRegisterWorldResetMember() override;
    void ResetWorldPosition(float offsetPosition) override;

    // Collects and initialises the plants below the section.
    void AddVegetation();
    void ResetVegetation();

protected:
    void OnDestroy() override;
};
