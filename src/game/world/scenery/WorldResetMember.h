#pragma once
#include "game/world/IWorldResetMember.h"
#include "platform/Component.h"
#include "platform/reflection/Registry.h"

// Makes any scene object move with the world shift, from its creation to its destruction.
class WorldResetMember : public Platform::Component, public IWorldResetMember {
    PLATFORM_REFLECT(WorldResetMember, Platform::Component, );

public:
    void RegisterWorldResetMember() override;
    void UnRegisterWorldResetMember() override;
    void ResetWorldPosition(float offsetPosition) override;

    // The shared shift of every member: z lowered by the offset, x and y kept.
    static void ShiftBack(Platform::Component& member, float offsetPosition);

protected:
    void OnCreate() override;
    void OnDestroy() override;
};
