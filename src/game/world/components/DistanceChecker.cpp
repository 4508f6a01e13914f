/*
 * Decides at the first frame whether the player is near enough to keep this object, then switches
 * an effect on when the player comes closer and destroys that effect after a delay.
 */
#include "game/world/components/DistanceChecker.h"

#include "game/world/GlobalDefines.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Time.h"
#include "platform/Transform.h"

#include <string>

namespace {
float DistanceTo(const Platform::Component& self, const Platform::SceneObject& other) {
    return Platform::Vector3::Distance(self.GetTransform()->Position(), other.GetTransform()->Position());
}
}  // namespace

void DistanceChecker::OnFirstFrame() {
    Platform::Component::OnFirstFrame();
    _Player.Reset(Platform::SceneObject::FindWithTag(GlobalDefines::TAG_PLAYER));
    Platform::SceneObject* player = _Player.Get();
    if (!player) {
        Platform::Log::Warning("[DistanceChecker] " + Name() + ": no object tagged \"Player\"; it does nothing", this);
        return;
    }
    // A player at exactly the range keeps this object alive, but OnFrame needs a distance below
    // the range to start the effect.
    if (DistanceTo(*this, *player) > _RangeToPlayerBeforeTriggerParticle) Platform::Runtime::Get().Destroy(GetSceneObject());
}

void DistanceChecker::OnFrame() {
    Platform::SceneObject* player = _Player.Get();
    Platform::SceneObject* effect = _ParticleToPlay.Get();
    if (!player || !effect || DistanceTo(*this, *player) >= _RangeToPlayerBeforeTriggerParticle) return;
    effect->SetActive(true);
    // The first timer wins, as the earliest of repeated destroy requests would.
    if (!_destroyScheduled) {
        _destroyScheduled = true;
        // The delay is fixed from the length of the triggering frame: at 1/60 s it is about 6.7
        // seconds, at 1/30 s about 13.3.
        Platform::StartRoutine(*this, DestroyAfter(_ParticleToPlay, EFFECT_LIFE_FRAMES * Platform::Time::DeltaTime()));
    }
}

Platform::Routine DistanceChecker::DestroyAfter(Platform::Ref<Platform::SceneObject> obj, float seconds) {
    co_await Platform::WaitForSeconds(seconds);
    // The effect may have gone during the wait, so the reference is read again.
    if (Platform::SceneObject* o = obj.Get()) Platform::Runtime::Get().Destroy(o);
}
