#pragma once
#include "platform/Routine.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/reflection/Array.h"
#include "platform/ui/Sprite.h"
#include "ui/screens/ScreenBase.h"

namespace Platform {
class Camera;
class Transform;
}  // namespace Platform

// A celebration layer: particle effects switched together, and icons that fly one after another
// between two screen points. Nothing in the game uses it yet.
class ScreenLayerUIEffects : public ScreenBaseT<ScreenLayerUIEffects> {
    PLATFORM_REFLECT(ScreenLayerUIEffects, ScreenBase,
        f.Field("celebrationParticles", &ScreenLayerUIEffects::celebrationParticles));

    static constexpr const char* ICON_NAME = "ItemCollectEffect";

    Platform::Array<Platform::Ref<Platform::ParticleSystem>> celebrationParticles;

    // Plays every effect, or stops every one.
    void SetCelebrationParticles(bool enableEmission);

    // Icons of the sprite, made one at a time while fewer than `amount` were made, `delay` apart,
    // each flying from start to end over `travelTime` and destroyed 0.2 s after that. This form
    // converts the two screen points once, at the start; `size` is not used.
    void ItemCollectEffect(Platform::Sprite* sprite, Platform::Vector2 size, Platform::Vector2 screenPosStart,
                           Platform::Vector2 screenPosEnd, float amount, float travelTime, float delay);
    // The same between the screen points of two transforms, each seen by its camera, converted
    // again for every icon.
    void ItemCollectEffect(Platform::Sprite* sprite, Platform::Vector2 size, Platform::Transform* t0,
                           Platform::Camera* cam0, Platform::Transform* t1, Platform::Camera* cam1, float amount,
                           float travelTime, float delay);

private:
    Platform::Routine ItemCollectRoutine(Platform::Sprite* sprite, Platform::Vector2 start, Platform::Vector2 end,
                                         float amount, float travelTime, float delay);
    Platform::Routine ItemCollectRoutine(Platform::Sprite* sprite, Platform::Transform* t0, Platform::Camera* cam0,
                                         Platform::Transform* t1, Platform::Camera* cam1, float amount,
                                         float travelTime, float delay);
    // A point of the layer's plane under the screen point, through the layer's canvas camera.
    Platform::Vector3 ToLayer(const Platform::Vector2& screenPoint) const;
    void MakeIcon(Platform::Sprite* sprite, const Platform::Vector3& start, const Platform::Vector3& end,
                  float travelTime);
};
