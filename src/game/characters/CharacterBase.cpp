/*
 * Keeps the state that characters share and switches between their behaviours. On creation it
 * looks up the agent, animator and renderer and leaves the agent off; a behaviour turns it on when
 * it needs to walk. A switch finishes the current behaviour, looks up the requested one and starts
 * it, while the finish and abort hooks clear the current pointer. Most other methods are thin
 * wrappers that do nothing when their component is missing.
 */
#include "game/characters/CharacterBase.h"

#include "game/world/Tile.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/tween/Tweens.h"

namespace {

// The first T on the object or below it, skipping objects switched off. Children of an object
// being activated are not yet marked active while its creation hooks run, so their own flags
// decide.
template <class T>
T* FirstBelow(const Platform::SceneObject* o) {
    // Searches depth first and returns the first match. The starting object itself is tested even
    // if it is switched off; the active check applies to its children.
    if (T* found = o->GetComponent<T>()) return found;
    for (const Platform::Transform* child : o->GetTransform()->Children()) {
        const Platform::SceneObject* c = child->GetSceneObject();
        if (!c->ActiveSelf()) continue;
        if (T* found = FirstBelow<T>(c)) return found;
    }
    return nullptr;
}

}  // namespace

CharacterBase::~CharacterBase() = default;

// Components that are not found leave their references empty, which the methods below accept.
void CharacterBase::OnCreate() {
    Component::OnCreate();
    _path = Platform::NavigationPath();
    _navMeshAgent.Reset(GetComponent<Platform::NavigationAgent>());
    _animator.Reset(FirstBelow<Platform::Animator>(GetSceneObject()));
    _render.Reset(FirstBelow<Platform::SkinnedMeshRenderer>(GetSceneObject()));
    _transform.Reset(GetTransform());
    ToggleNavAgent(false);
}

Platform::Vector3 CharacterBase::_pPosition() const { return GetTransform()->Position(); }
Platform::Vector3 CharacterBase::_pLocalPosition() const { return GetTransform()->LocalPosition(); }

bool CharacterBase::TryStartBehaviour(EBehaviour behaviour, BehaviourBase::Parameters parameters) {
    // Chained from the finish below: starting it would leave two behaviours running.
    if (switching_) return false;
    if (BehaviourBase* current = _currentBehaviour) {
        // Clears the flag on leaving the block, even by an exception; a flag left set would refuse
        // every later request.
        struct Guard {
            bool& flag;
            ~Guard() { flag = false; }
        } guard{switching_};
        switching_ = true;
        // Called through the local pointer, because the finish hook sets _currentBehaviour to null
        // while Finish is still running.
        current->Finish();
    }
    _currentBehaviour = nullptr;
    for (const auto& b : _behaviours) {
        if (b->_pBehaviour() == behaviour) {
            _currentBehaviour = b.get();
            break;
        }
    }
    // By now the old behaviour has finished, so asking for an id that was never added leaves the
    // character with no behaviour at all.
    if (!_currentBehaviour) return false;
    // The flag is already down here, so a behaviour may start another from its own Start. True
    // means that it was started, not that it is still running.
    _currentBehaviour->Start(std::move(parameters));
    return true;
}

// Unlike a switch this leaves switching_ down, so a behaviour chained from the finish hook is
// accepted.
void CharacterBase::FinishCurrentBehaviour() {
    if (_currentBehaviour) _currentBehaviour->Finish();
}

void CharacterBase::AbortCurrentBehaviour() {
    if (_currentBehaviour) _currentBehaviour->Abort();
}

CharacterBase::EBehaviour CharacterBase::GetBehaviour() const {
    return _currentBehaviour ? _currentBehaviour->_pBehaviour() : EBehaviour::NONE;
}

void CharacterBase::OnBehaviourStart(EBehaviour behaviour) { (void)behaviour; }

// A subclass that overrides this to chain a behaviour should clear the pointer first, or the new
// request would finish the old behaviour a second time.
void CharacterBase::OnBehaviourFinish(EBehaviour behaviour) {
    (void)behaviour;
    _currentBehaviour = nullptr;
}

void CharacterBase::OnAbortBehaviour(EBehaviour behaviour) {
    (void)behaviour;
    _currentBehaviour = nullptr;
}

void CharacterBase::SetNavMeshAgentAreaMask(int mask) {
    if (Platform::NavigationAgent* agent = _navMeshAgent.Get()) agent->SetAreaMask(mask);
}

void CharacterBase::SetNavAgentAreaMask(int layerMask) { SetNavMeshAgentAreaMask(layerMask); }

void CharacterBase::SetNavAgentSpeed(float speed) {
    if (Platform::NavigationAgent* agent = _navMeshAgent.Get()) agent->SetSpeed(speed);
}

void CharacterBase::ResetAnimatorLocalTransform() {
    Platform::Animator* animator = _animator.Get();
    if (!animator) return;
    animator->GetTransform()->SetLocalPosition(Platform::Vector3::Zero());
    animator->GetTransform()->SetLocalRotation(Platform::Quaternion::Identity());
}

void CharacterBase::ResetAnimatorLocalTransformOverTime() {
    Platform::Animator* animator = _animator.Get();
    if (!animator) return;
    Platform::Transform* t = animator->GetTransform();
    Platform::Tweens& tweens = Platform::Tweens::Current();
    // Ends tweens still running on the transform, so that two do not pull it towards different
    // values.
    tweens.Kill(t);
    tweens.LocalMove(t, Platform::Vector3::Zero(), 0.25f);
    tweens.LocalRotate(t, Platform::Quaternion::Identity(), 0.25f);
}

// Acts only on a real change, so repeated calls do not place the agent anew.
void CharacterBase::ToggleNavAgent(bool isEnabled) {
    Platform::NavigationAgent* agent = _navMeshAgent.Get();
    if (!agent) return;
    if (isEnabled) {
        // Switching the agent on places it on the surface at the character's position: the warp.
        if (!agent->Enabled()) agent->SetEnabled(true);
    } else if (agent->Enabled()) {
        agent->SetEnabled(false);
    }
}

void CharacterBase::ToggleNavAgentUpdateRotation(bool isEnabled) {
    if (Platform::NavigationAgent* agent = _navMeshAgent.Get()) agent->SetUpdateRotation(isEnabled);
}

// Plans the path at once from the character's position, using the agent's current area mask, so
// the mask has to be set first. A request made while the agent is off is dropped, not remembered.
void CharacterBase::SetNavAgentDestination(const Platform::Vector3& destination) {
    Platform::NavigationAgent* agent = _navMeshAgent.Get();
    if (!agent || !agent->Enabled()) return;
    Platform::Navigation::FindPath(GetTransform()->Position(), destination, agent->AreaMask(), _path);
    agent->SetPath(_path);
}

void CharacterBase::ToggleFeetDust(bool isActive) {
    Platform::ParticleSystem* pfx = _feetDustPfx.Get();
    if (!pfx) return;
    if (isActive) pfx->Play();
    else pfx->Stop();
}

void CharacterBase::ToggleProgressDial(bool isActive) {
    if (Platform::SceneObject* dial = _progressDial.Get()) dial->SetActive(isActive);
}

void CharacterBase::UpdateProgressDial(float amount) {
    if (Platform::Image* fill = _progressDialFill.Get()) fill->SetFillAmount(amount);
}

void CharacterBase::PlayLandingDustPfx() {
    if (Platform::ParticleSystem* pfx = _landingDustPfx.Get()) pfx->Play();
}

void CharacterBase::PlayHayLandingDustPfx() {
    if (Platform::ParticleSystem* pfx = _takeDamagePfx.Get()) pfx->Play();
}

void CharacterBase::Kill() {}

// Puts each parameter to false or zero according to its type, not to the default set in the
// animator.
void CharacterBase::ResetAnimatorParams() {
    Platform::Animator* animator = _animator.Get();
    if (!animator) return;
    for (const Platform::AnimatorParameter& p : animator->Parameters()) {
        switch (p.type) {
            case Platform::AnimatorParameterType::Trigger: animator->ResetTrigger(p.nameHash); break;
            case Platform::AnimatorParameterType::Bool: animator->SetBool(p.nameHash, false); break;
            case Platform::AnimatorParameterType::Float: animator->SetFloat(p.nameHash, 0.0f); break;
            case Platform::AnimatorParameterType::Int: animator->SetInteger(p.nameHash, 0); break;
        }
    }
}

void CharacterBase::UpdateLocomotion(float deltaTime) { (void)deltaTime; }
bool CharacterBase::UpdateCheckForStation() { return false; }
void CharacterBase::UpdateCheckForTrainCarriage() {}
void CharacterBase::UpdateTileUnderFoot() {}
void CharacterBase::UpdateTilePurchasing() {}

void CharacterBase::TakeDamage(int damage, CharacterBase* attacker) {
    (void)attacker;
    // Reaching zero triggers nothing here; _pIsDead reports it. With health 10, a damage of 15
    // leaves -5.
    _currentHealth -= damage;
    if (Platform::ParticleSystem* pfx = _takeDamagePfx.Get()) pfx->Play();
    // Raised after the subtraction, so listeners read the new health.
    _OnTakeDamage.Raise();
}
