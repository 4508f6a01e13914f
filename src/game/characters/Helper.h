#pragma once
#include <string>

#include "game/characters/AnimationEvents.h"
#include "game/characters/BehaviourBase.h"
#include "game/characters/CharacterBase.h"
#include "platform/Routine.h"
#include "platform/SceneObject.h"
#include "platform/reflection/Registry.h"

class Helper;

// Riding the train: the agent is on and the animator walks while the agent moves. Nothing gives
// a riding helper somewhere to go.
class BehaviourHelperMoveOnTrain : public BehaviourBase {
public:
    static constexpr const char* DEBUG_LOG_PREFIX = "[BehaviourHelperMoveOnTrain] ";

    // A move that would walk the helper somewhere; never started.
    Platform::RoutineHandle _moveRoutine;
    Helper* _helper = nullptr;

    EBehaviour _pBehaviour() const override { return EBehaviour::HELPER_MOVE_ON_TRAIN; }
    void Start(Parameters parameters) override;
    void OnUpdate(float deltaTime) override;
    void Finish() override;
};

// Cheering while it waits to be saved; never started in this game.
class BehaviourHelperWaitingToBeSaved : public BehaviourBase {
public:
    static constexpr const char* DEBUG_LOG_PREFIX = "[BehaviourHelperWaitingToBeSaved] ";

    EBehaviour _pBehaviour() const override { return EBehaviour::HELPER_WAITING_TO_BE_SAVED; }
    void Start(Parameters parameters) override;
};

// An extra figure riding the train with the player. It waits (14) or rides (16); the work a
// tile assigns it has no behaviour here, so an assigned helper stands where it is.
class Helper : public CharacterBase {
    PLATFORM_REFLECT(Helper, CharacterBase,
        f.Field("_deathPfx", &Self::_deathPfx);
        f.Field("_bat", &Self::_bat);
        f.Field("_axe", &Self::_axe);
        f.Field("_hammer", &Self::_hammer);
        f.Field("_jacket", &Self::_jacket);
        f.Field("_help", &Self::_help);
        f.Field("_emojiHelp", &Self::_emojiHelp);
        f.Field("_leavesDropPfx", &Self::_leavesDropPfx));

public:
    static constexpr const char* DEBUG_LOG_PREFIX = "[Helper] ";

    Platform::Ref<Platform::SceneObject> _deathPfx;
    Platform::Ref<Platform::SceneObject> _bat;
    Platform::Ref<Platform::SceneObject> _axe;
    Platform::Ref<Platform::SceneObject> _hammer;
    Platform::Ref<Platform::SceneObject> _jacket;
    Platform::Ref<Platform::SceneObject> _help;
    Platform::Ref<Platform::SceneObject> _emojiHelp;
    Platform::Ref<Platform::SceneObject> _leavesDropPfx;
    Platform::Ref<AnimationEvents> _animationEvents;
    bool _isPoweringWheel = false;
    bool _wasAgentEnabledBeforeReset = false;
    bool _isAtTownhall = false;
    bool _hasVisitedTownHall = false;
    int _timeToLeaveTownHall = 0;
    float _baseMoveSpeed = 0;

    bool _pIsPoweringWheel() const { return _isPoweringWheel; }
    bool _pIsAtTownHall() const { return _isAtTownhall; }
    bool _pVisitedTownHall() const { return _hasVisitedTownHall; }
    int _pLeaveTownHallTime() const { return _timeToLeaveTownHall; }

    void TakeDamage(int damage, CharacterBase* attacker) override;
    void OnBehaviourStart(EBehaviour behaviour) override;
    void OnBehaviourFinish(EBehaviour behaviour) override;
    void Kill() override;

    // Hiding clears both bubbles; outside English the emoji bubble replaces the text one.
    void ToggleHelpActive(bool isActive);
    bool IsShowingHelp() const;

    // Reached by nothing in the game.
    void Initialise(EBehaviour initialBehaviour) { TryStartBehaviour(initialBehaviour); }
    void WalkFastSpeed() { _moveSpeed = 1.5f * _baseMoveSpeed; }
    void WalkNormalSpeed() { _moveSpeed = _baseMoveSpeed; }
    void ToggleBatActive(bool isActive);
    void ToggleAxeActive(bool isActive);
    void ToggleHammerActive(bool isActive);
    void ToggleJacketActive(bool isActive);
    void DropTrapLeaves(bool drop);
    void VisitTownHall();
    void EnterTownHall();
    void OnAttack();

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void OnWorldResetBegin();
    void OnWorldResetEnd();
};
