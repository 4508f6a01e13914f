/*
 * Turns the player entering and leaving the trigger into a slide of the door's x scale. StartSlide
 * stores the direction, the starting width and a countdown of 1; OnFrame runs the countdown down
 * and uses it to blend from that width to the target. A new trigger overwrites these fields,
 * replacing a slide in progress.
 */
#include "game/world/scenery/AutoDoor.h"

#include "game/world/GlobalDefines.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/physics/Collider.h"
#include "ui/audio/AudioHelper.h"

PLATFORM_REGISTER_ENUM(AutoDoor::EDoorState, NULL_, OPEN, CLOSED);

namespace {
bool IsPlayer(Platform::Collider* other) {
    Platform::SceneObject* o = other ? other->GetSceneObject() : nullptr;
    return o && o->CompareTag(GlobalDefines::TAG_PLAYER);
}
}  // namespace

void AutoDoor::OnTriggerBegin(Platform::Collider* other) {
    if (IsPlayer(other)) StartSlide(EDoorState::OPEN, GlobalDefines::AUDIO_SFX_DOOR_OPEN);
}

void AutoDoor::OnTriggerEnd(Platform::Collider* other) {
    if (IsPlayer(other)) StartSlide(EDoorState::CLOSED, GlobalDefines::AUDIO_SFX_DOOR_CLOSE);
}

void AutoDoor::StartSlide(EDoorState state, const char* sound) {
    _doorState = state;
    _doorSlideAnimTime = 1;
    AudioHelper::PlaySfx(sound);
    // From the current width, so a door entered while closing opens from where it is.
    if (Platform::SceneObject* door = _slidingDoor.Get()) _doorSlideStartPos = door->GetTransform()->LocalScale().x;
}

void AutoDoor::OnFrame() {
    // The step shrinks with the time left: 9 per second at 1, close to 1 per second near 0. A
    // frame of 0.02 s takes 1 to 0.82.
    const float t = _doorSlideAnimTime - Platform::Time::DeltaTime() * (8 * _doorSlideAnimTime + 1);
    if (t <= 0) {
        _doorSlideAnimTime = 0;
        return;
    }
    _doorSlideAnimTime = t;
    Platform::SceneObject* door = _slidingDoor.Get();
    if (!door) return;
    Platform::Vector3 scale = door->GetTransform()->LocalScale();
    if (_doorState == EDoorState::OPEN)
        scale.x = _doorSlideStartPos * t;
    else if (_doorState == EDoorState::CLOSED)
        scale.x = _doorSlideStartPos * t + (1 - t);
    door->GetTransform()->SetLocalScale(scale);
}
