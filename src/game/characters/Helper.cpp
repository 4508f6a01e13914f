/*
 * Runs the helper character and its two behaviours on top of CharacterBase. OnCreate finds the
 * components, hides the props, subscribes to the attack and world reset events and registers the
 * behaviours; OnDestroy removes the same subscriptions. When the opening cut scene or the save
 * behaviour finishes, OnBehaviourFinish moves the helper on to riding. A world reset switches the
 * navigation agent off and brings it back if it was on before. The toggles keep tools, jacket and
 * help bubbles consistent with one another.
 */
#include "game/characters/Helper.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "game/train/Station.h"
#include "game/world/GlobalDefines.h"
#include "game/world/WorldManager.h"
#include "platform/Callback.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "ui/localisation/LocalisationFacade.h"

using EBehaviour = BehaviourBase::EBehaviour;

namespace {

std::string BehaviourName(EBehaviour behaviour) {
    // A value without a registered name is logged as its number.
    const std::string* name = Platform::Registry::TypeOf<EBehaviour>().EnumName(static_cast<std::int64_t>(behaviour));
    return name ? *name : std::to_string(static_cast<int>(behaviour));
}

void SetActive(const Platform::Ref<Platform::SceneObject>& o, bool isActive) {
    if (Platform::SceneObject* obj = o.Get()) obj->SetActive(isActive);
}

bool StartsWithEnglish(std::string code) {
    // Works on its own copy of the code. The unsigned char parameter matters because toupper is
    // undefined for negative char values.
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::toupper(c); });
    return code.starts_with("EN");
}

}  // namespace

// --- riding ----------------------------------------------------------------------------------

void BehaviourHelperMoveOnTrain::Start(Parameters parameters) {
    BehaviourBase::Start(std::move(parameters));
    _character->ToggleNavAgent(true);
    // The cast relies on this behaviour being added by Helper::OnCreate, so the character is a
    // Helper.
    _helper = static_cast<Helper*>(_character);
}

void BehaviourHelperMoveOnTrain::OnUpdate(float deltaTime) {
    (void)deltaTime;
    Platform::Animator* animator = _character->_pAnimator();
    if (!animator) return;
    Platform::NavigationAgent* agent = _character->_pNavMeshAgent();
    // A missing agent counts as standing still, and the speed parameter is a plain 0 or 1, not the
    // real velocity.
    const bool moving = agent && agent->Velocity() != Platform::Vector3::Zero();
    animator->SetFloat(GlobalDefines::ANIM_MOVE_SPEED(), moving ? 1.0f : 0.0f);
}

void BehaviourHelperMoveOnTrain::Finish() {
    BehaviourBase::Finish();
    if (_moveRoutine) Platform::StopRoutine(_moveRoutine);
    // Clearing the handle keeps a second Finish from stopping the same routine again.
    _moveRoutine = {};
}

void BehaviourHelperWaitingToBeSaved::Start(Parameters parameters) {
    BehaviourBase::Start(std::move(parameters));
    if (Platform::Animator* animator = _character->_pAnimator())
        animator->SetBool(GlobalDefines::ANIM_IS_CHEERING(), true);
    _character->ToggleNavAgent(false);
}

// --- helper ----------------------------------------------------------------------------------

void Helper::OnCreate() {
    CharacterBase::OnCreate();
    _station.Reset(GetComponentInParent<Station>(true));
    _animationEvents.Reset(GetComponentInChildren<AnimationEvents>(true));
    if (AnimationEvents* events = _animationEvents.Get())
        events->_OnAttack += Platform::Callback<void()>(this, &Helper::OnAttack);
    _transform.Reset(GetTransform());
    // Everything optional starts hidden, whatever state the scene objects were left in.
    ToggleProgressDial(false);
    SetActive(_bat, false);
    SetActive(_jacket, false);
    SetActive(_axe, false);
    SetActive(_hammer, false);
    ToggleHelpActive(false);
    WorldManager::_OnWorldResetBegin() += Platform::Callback<void()>(this, &Helper::OnWorldResetBegin);
    WorldManager::_OnWorldResetEnd() += Platform::Callback<void()>(this, &Helper::OnWorldResetEnd);
    InitialiseAndAddBehaviour<BehaviourHelperWaitingToBeSaved>(false);
    InitialiseAndAddBehaviour<BehaviourHelperMoveOnTrain>(true);
    // Kept as the reference for both walking speeds, so it has to be read before either of them
    // changes _moveSpeed.
    _baseMoveSpeed = _moveSpeed;
}

void Helper::OnDestroy() {
    // Each removal names the same object and method as the matching line in OnCreate, which is how
    // the entry is found.
    if (AnimationEvents* events = _animationEvents.Get())
        events->_OnAttack -= Platform::Callback<void()>(this, &Helper::OnAttack);
    WorldManager::_OnWorldResetBegin() -= Platform::Callback<void()>(this, &Helper::OnWorldResetBegin);
    WorldManager::_OnWorldResetEnd() -= Platform::Callback<void()>(this, &Helper::OnWorldResetEnd);
    CharacterBase::OnDestroy();
}

void Helper::OnWorldResetBegin() {
    Platform::NavigationAgent* agent = _navMeshAgent.Get();
    // Remembered so that OnWorldResetEnd does not switch on an agent that was already off, for
    // example that of a waiting helper.
    _wasAgentEnabledBeforeReset = agent && agent->Enabled();
    if (_wasAgentEnabledBeforeReset) ToggleNavAgent(false);
}

void Helper::OnWorldResetEnd() {
    if (!_wasAgentEnabledBeforeReset) return;
    ToggleNavAgent(true);
    // The object may have been moved while the agent was off, so the agent is given the current
    // position to continue from.
    if (Platform::NavigationAgent* agent = _navMeshAgent.Get()) agent->SetNextPosition(_pPosition());
}

void Helper::TakeDamage(int damage, CharacterBase* attacker) {
    CharacterBase::TakeDamage(damage, attacker);
    Platform::Log::Info(std::string(DEBUG_LOG_PREFIX) + " Take Damage", this);
}

void Helper::OnBehaviourStart(EBehaviour behaviour) {
    CharacterBase::OnBehaviourStart(behaviour);
    Platform::Log::Info(std::string(DEBUG_LOG_PREFIX) + " OnBehaviourStart :: " + BehaviourName(behaviour), this);
}

void Helper::OnBehaviourFinish(EBehaviour behaviour) {
    CharacterBase::OnBehaviourFinish(behaviour);
    if (behaviour == EBehaviour::HELPER_OPENING_CUT_SCENE || behaviour == EBehaviour::HELPER_SAVE)
        TryStartBehaviour(EBehaviour::HELPER_MOVE_ON_TRAIN);
}

void Helper::Kill() {
    CharacterBase::Kill();
    // The effect is shown and then detached with its world position kept, so it no longer depends
    // on what happens to the helper's object.
    if (Platform::SceneObject* pfx = _deathPfx.Get()) {
        pfx->SetActive(true);
        pfx->GetTransform()->SetParent(nullptr, true);
    }
}

void Helper::OnAttack() {
    CharacterBase* enemy = _enemy.Get();
    // An enemy still in its damage behaviour is not hit again, so overlapping attack events cost
    // it one point, not several.
    if (enemy && enemy->GetBehaviour() != EBehaviour::TAKE_DAMAGE) enemy->TakeDamage(1, this);
}

void Helper::ToggleHelpActive(bool isActive) {
    if (!isActive) {
        SetActive(_help, false);
        SetActive(_emojiHelp, false);
    }
    // The swap is lasting: once both fields refer to the same object this block is skipped and the
    // language is no longer looked up. It comes after the hiding above, which needs both original
    // references to clear both bubbles.
    if (_help.Get() != _emojiHelp.Get()) {
        const std::string& code = LocalisationFacade::Instance().language();
        if (!StartsWithEnglish(code)) _help = _emojiHelp;
    }
    if (Platform::SceneObject* help = _help.Get(); help && help->ActiveSelf() != isActive) help->SetActive(isActive);
}

bool Helper::IsShowingHelp() const {
    const Platform::SceneObject* help = _help.Get();
    return help && help->ActiveSelf();
}

void Helper::ToggleBatActive(bool isActive) {
    // Without a bat object the call changes nothing, so the other tools stay as they are. With
    // one, the axe, hammer and jacket are hidden even when the bat is being put away.
    if (!_bat) return;
    _bat->SetActive(isActive);
    SetActive(_axe, false);
    SetActive(_hammer, false);
    SetActive(_jacket, false);
}

void Helper::ToggleAxeActive(bool isActive) {
    if (!_axe) return;
    _axe->SetActive(isActive);
    SetActive(_bat, false);
    SetActive(_hammer, false);
    // The jacket follows the axe, and likewise the hammer, but is not worn with the bat.
    SetActive(_jacket, isActive);
}

void Helper::ToggleHammerActive(bool isActive) {
    if (!_hammer) return;
    _hammer->SetActive(isActive);
    SetActive(_bat, false);
    SetActive(_axe, false);
    SetActive(_jacket, isActive);
}

void Helper::ToggleJacketActive(bool isActive) { SetActive(_jacket, isActive); }

void Helper::DropTrapLeaves(bool drop) { SetActive(_leavesDropPfx, drop); }

void Helper::VisitTownHall() { _hasVisitedTownHall = true; }

void Helper::EnterTownHall() {
    ToggleNavAgent(false);
    GetSceneObject()->SetActive(false);
    _isAtTownhall = true;
    _hasVisitedTownHall = true;
    // The stay is one second plus a random part, rounded to a whole second of game time. At time
    // 10 with two draws of 0.5 the sum is 10 + 1 + 1.618 = 12.618, stored as 13. Adding two draws
    // makes middling stays more likely than very short or long ones.
    const float leave = Platform::Time::GameTime() + 1.0f + (Platform::Random::Value() + Platform::Random::Value()) * 1.618f;
    _timeToLeaveTownHall = static_cast<int>(std::lround(leave));
}
