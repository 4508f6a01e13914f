/*
 * Keeps a component registered with WorldManager from OnCreate to OnDestroy and applies the world
 * shift to it. ShiftBack is static so that other components, such as TerrainSection, can share it.
 */
#include "game/world/scenery/WorldResetMember.h"

#include "game/world/WorldManager.h"
#include "platform/Transform.h"

void WorldResetMember::OnCreate() {
    Platform::Component::OnCreate();
    RegisterWorldResetMember();
}

void WorldResetMember::OnDestroy() {
    UnRegisterWorldResetMember();
    Platform::Component::OnDestroy();
}

void WorldResetMember::RegisterWorldResetMember() { WorldManager::RegisterWorldResetMember(this); }
void WorldResetMember::UnRegisterWorldResetMember() { WorldManager::UnRegisterWorldResetMember(this); }
void WorldResetMember::ResetWorldPosition(float offsetPosition) { ShiftBack(*this, offsetPosition); }

void WorldResetMember::ShiftBack(Platform::Component& member, float offsetPosition) {
    Platform::Transform* t = member.GetTransform();
    if (!t) return;
    Platform::Vector3 p = t->Position();
    // With an offset of 100, a member at z 120 ends at z 20.
    p.z -= offsetPosition;
    t->SetPosition(p);
}
