/*
 * Plays the hit animation, throws the character back to a point on the train's navigation mesh and
 * finishes on landing, or at once when no such point exists.
 */
#include "game/characters/BehaviourTakeDamage.h"

#include "game/characters/CharacterBase.h"
#include "game/world/GameManager.h"
#include "game/world/GlobalDefines.h"
#include "platform/Routine.h"
#include "platform/Transform.h"
#include "platform/tween/Tweens.h"

void BehaviourTakeDamage::Start(Parameters parameters) {
    BehaviourBase::Start(std::move(parameters));
    _deathFX = false;
    if (!_character) return;
    // Routines left from an earlier behaviour could otherwise go on steering the character during
    // the jump.
    Platform::StopAllRoutines(*_character);
    _character->ToggleNavAgent(false);
    if (Platform::Animator* animator = _character->_pAnimator()) {
        animator->SetTrigger(GlobalDefines::ANIM_TAKE_DAMAGE());
        animator->SetBool(GlobalDefines::ANIM_IS_ATTACKING(), false);
    }
    Platform::Transform* t = _character->GetTransform();
    // Four units opposite to the way the character faces, wherever the hit came from.
    const Platform::Vector3 behind = _character->_pPosition() - t->Forward() * 4.0f;
    Platform::Vector3 landing;
    if (!GameManager::TryGetValidPositionOnNavMesh(behind, 5.0f, GameManager::GetTrainNavMeshLayerMask(), landing)) {
        Land();
        return;
    }
    Platform::Tweens::Current()
        .Jump(t, landing, 2.0f, 1, 0.25f)
        .SetEase(Platform::Ease::Linear)
        .OnComplete(Platform::Callback<void()>::Bound(_character, reinterpret_cast<std::uintptr_t>(this),
                                                      [this] { Land(); }));
}

// Shared by both endings. The agent goes on before Finish, so a behaviour chained from there can
// set a destination.
void BehaviourTakeDamage::Land() {
    if (_character) _character->ToggleNavAgent(true);
    Finish();
}
