#pragma once
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/physics/RigidBody.h"
#include "platform/reflection/Registry.h"

// Pulls its body down harder than the world's gravity alone.
class ArtificialGravity : public Platform::Component {
    PLATFORM_REFLECT(ArtificialGravity, Platform::Component, f.Field("_gravityMultiplier", &Self::_gravityMultiplier));

public:
    Platform::Ref<Platform::RigidBody> rb;
    float _gravityMultiplier = 0;

protected:
    void OnFirstFrame() override;
    void OnPhysicsStep() override;
};
