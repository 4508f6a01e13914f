/*
 * Sends a plant flying when a tile floor enters its trigger, and puts it back on Reset. Initialise
 * must run first, since it stores the pose that Reset restores. The first hit sets `_hasImpact`,
 * which makes later contacts do nothing until Reset clears it.
 */
#include "game/world/scenery/Vegetation.h"

#include "game/world/GameManager.h"
#include "game/world/GlobalDefines.h"
#include "game/world/ObjectPool.h"
#include "game/world/Tile.h"
#include "game/world/WorldManager.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tweens.h"
#include "ui/audio/AudioHelper.h"
#include "ui/audio/HapticManager.h"

void Vegetation::Initialise() {
    Platform::SceneObject* o = GetSceneObject();
    o->SetTag(GlobalDefines::TAG_VEGETATION);
    o->SetLayer(GlobalDefines::LAYER_VEGETATION());
    // The pose is kept relative to the parent, so it still fits after the section has been moved.
    _originalPosition = GetTransform()->LocalPosition();
    _originalRotation = GetTransform()->LocalRotation();
}

void Vegetation::Reset() {
    Platform::Runtime* rt = Platform::Runtime::Current();
    // Outside play nothing is touched: the pose and `_hasImpact` stay as they are.
    if (!rt || !rt->IsPlaying()) return;
    Platform::Transform* t = GetTransform();
    // A flight still running would carry the plant off again.
    Platform::Tweens::Current().Kill(t);
    t->SetLocalPosition(_originalPosition);
    t->SetLocalRotation(_originalRotation);
    _hasImpact = false;
}

void Vegetation::OnTriggerBegin(Platform::Collider* other) {
    if (_hasImpact || !other) return;
    Platform::SceneObject* hit = other->GetSceneObject();
    if (!hit || !hit->CompareTag(GlobalDefines::TAG_TILE_FLOOR)) return;

    // The sound and the tile's shake come with any first hit; the camera shake, particles and
    // haptic further down wait for the level time.
    AudioHelper::PlaySfx(GlobalDefines::AUDIO_SFX_ENVIRONMENT_HIT);
    if (Tile* tile = hit->GetComponentInParent<Tile>(true)) tile->Shake(TILE_SHAKE_DURATION, TILE_SHAKE_STRENGTH);

    Platform::Transform* t = GetTransform();
    const Platform::Vector3 at = t->Position();
    const Platform::Vector3 forward = Platform::Vector3::Forward();
    // The height comes from GROUND_LEVEL, not from the plant. If forward is (0, 0, 1), a plant at
    // x 3, z 40 lands at x 3, z 50.
    const Platform::Vector3 landing(at.x + FLIGHT_DISTANCE * forward.x, WorldManager::GROUND_LEVEL,
                                    at.z + FLIGHT_DISTANCE * forward.z);
    Platform::Tweens& tweens = Platform::Tweens::Current();
    tweens.Jump(t, landing, JUMP_POWER, JUMP_COUNT, JUMP_DURATION).SetEase(Platform::Ease::Linear);
    // Multiplying on the right tips the plant about its own axes: 90 degrees on x and a random -10
    // to 10 on y. The turn takes 0.5 s, half the flight.
    const Platform::Quaternion turn =
        t->Rotation() * Platform::Quaternion::Euler(TURN_X, Platform::Random::Range(-TURN_Y_RANGE, TURN_Y_RANGE), 0);
    tweens.Rotate(t, turn, TURN_DURATION).SetEase(Platform::Ease::Linear);

    if (Platform::Time::LevelTime() > EFFECTS_AFTER_LEVEL_TIME) {
        GameManager::ShakeCamera(1.5f, 0.5f, 5.0f);
        // Effects appear at the plant's x and z from before the flight, at the height of the floor
        // that hit it.
        const Platform::Vector3 effectAt(at.x, hit->GetTransform()->Position().y, at.z);
        if (Platform::SceneObject* fx = ObjectPool::AllocateImpactPfxFromPool(effectAt))
            ObjectPool::ReturnImpactPfxToPool(fx, IMPACT_RETURN_DELAY);
        if (Platform::SceneObject* fx = ObjectPool::AllocateSurfaceImpactFromPool(effectAt))
            ObjectPool::ReturnSurfaceImpactToPool(fx, SURFACE_IMPACT_RETURN_DELAY);
        HapticManager::DoHaptic(eHapticType::MEDIUM_IMPACT);
    }
    _hasImpact = true;
}
