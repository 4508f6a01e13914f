/*
 * Declares a character that keeps its boarding, seating and service state in plain fields beside
 * the references set in the editor. The carriage, seat and held item are held as Refs, and the
 * accessors hand out raw pointers taken from them. The service wanted is a single EServiceState
 * value, a type that Player reuses to label the stack it carries. The boarding count flag is the
 * one piece of data kept private, so code outside the class works with it through member
 * functions.
 */
#pragma once
#include <cstdint>

#include "game/characters/AnimationEvents.h"
#include "game/characters/CharacterBase.h"
#include "game/world/GameManager.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/math/Vector3.h"
#include "platform/reflection/Registry.h"

class Carriage;
class Seat;

// A customer of the train: waits on a platform, boards, sits, asks for the service item of its
// carriage's class while the train moves, drops a coin for each use, and alights at the next stop.
class Passenger : public CharacterBase {
    // Only the editor fields are listed; the run-time state below is left out. Each string is a
    // key separate from the member pointer, so renaming a member does not change its registered
    // name.
    PLATFORM_REFLECT(Passenger, CharacterBase,
        f.Field("_serviceItemBubble", &Self::_serviceItemBubble);
        f.Field("_serviceStandardIcon", &Self::_serviceStandardIcon);
        f.Field("_serviceFirstClassIcon", &Self::_serviceFirstClassIcon);
        f.Field("_serviceLivestockIcon", &Self::_serviceLivestockIcon);
        f.Field("_rightHand", &Self::_rightHand);
        f.Field("_visualManObj", &Self::_visualManObj);
        f.Field("_visualSheepObj", &Self::_visualSheepObj);
        f.Field("_visualPigObj", &Self::_visualPigObj);
        f.Field("_visualDonkeyObj", &Self::_visualDonkeyObj);
        f.Field("_deathPfx", &Self::_deathPfx);
        f.Field("_bat", &Self::_bat);
        f.Field("_help", &Self::_help);
        f.Field("_leavesDropPfx", &Self::_leavesDropPfx);
        f.Field("_jacket", &Self::_jacket));

public:
    static constexpr const char* DEBUG_LOG_PREFIX = "[Passenger] ";

    // Values are explicit and 32 bits wide. Player stores the same type for its carried stack and
    // puts it back to NONE when the last item leaves.
    enum class EServiceState : std::int32_t { NONE = 0, DRINK = 1, FOOD = 2, LIVESTOCK = 3 };

    // Editor fields.
    Platform::Ref<Platform::SceneObject> _serviceItemBubble;
    Platform::Ref<Platform::SceneObject> _serviceStandardIcon;
    Platform::Ref<Platform::SceneObject> _serviceFirstClassIcon;
    Platform::Ref<Platform::SceneObject> _serviceLivestockIcon;
    Platform::Ref<Platform::Transform> _rightHand;
    Platform::Ref<Platform::SceneObject> _visualManObj;
    Platform::Ref<Platform::SceneObject> _visualSheepObj;
    Platform::Ref<Platform::SceneObject> _visualPigObj;
    Platform::Ref<Platform::SceneObject> _visualDonkeyObj;
    // Dormant: nothing in the game shows them.
    Platform::Ref<Platform::SceneObject> _deathPfx;
    Platform::Ref<Platform::SceneObject> _bat;
    Platform::Ref<Platform::SceneObject> _help;
    Platform::Ref<Platform::SceneObject> _leavesDropPfx;
    Platform::Ref<Platform::SceneObject> _jacket;

    // Run-time state.
    Platform::Ref<AnimationEvents> _animationEvents;
    float _baseMoveSpeed = 0;
    // Kept apart from _carriage: _pIsOnTrain() answers from this flag, not from whether a carriage
    // is set.
    bool _isOnTrain = false;
    Platform::Ref<Carriage> _carriage;
    Platform::Ref<Seat> _seat;
    // Starts as NONE, so a new passenger wants nothing until this is set.
    EServiceState _serviceState = EServiceState::NONE;
    float _askForServiceCountdown = 0;
    Platform::Ref<Platform::SceneObject> _item;
    float _useItemAnimTime = 0;
    Platform::Vector3 _itemConsumeStartScale;
    bool _isAnimal = false;
    bool _doLocalPosLock = false;
    Platform::Vector3 _localLockPos;
    bool _wasAgentEnabledBeforeReset = false;

    ~Passenger() override;

    // The pointer comes from a Ref and can be null, so test it before use. The same holds for the
    // carriage, seat and item accessors below.
    Platform::Transform* _pRightHand() const { return _rightHand.Get(); }
    bool _pIsOnTrain() const { return _isOnTrain; }
    Carriage* _pCarriage() const { return _carriage.Get(); }
    Seat* _pSeat() const { return _seat.Get(); }
    EServiceState _pRequiredService() const { return _serviceState; }
    Platform::SceneObject* _pItem() const { return _item.Get(); }
    bool _pIsAnimal() const { return _isAnimal; }
    // Whether this passenger holds one unit of Station::passengersBoarding.
    bool _pIsCountedBoarding() const { return _countedBoarding; }

    void Initialise(EBehaviour initialBehaviour);
    void SetAnimal(bool isAnimal);
    void EnterTrain(Carriage* boardingCarriage);
    void LeaveTrain();
    void AssignToSeat(Seat* destSeat);
    void LeaveSeat();
    void RequireService();
    void TakeItem(Platform::SceneObject* item);
    bool IsInNeedOfService() const;
    void DropCoin();
    void DestroySelf(float delay);
    void WalkFastSpeed();
    void WalkNormalSpeed();
    void SetLocalLockPos(bool doLockUpdate, const Platform::Vector3& pos);
    void ToggleServiceItemActive(bool isActive);
    void ToggleBatActive(bool isActive);

    // The boarding count: a passenger adds at most one unit and gives it back exactly once.
    void CountBoarding();
    void UncountBoarding();

    // Per frame, in this order.
    void UpdateAskForService();
    void UpdateUseItem();

    void OnBehaviourStart(EBehaviour behaviour) override;
    void OnBehaviourFinish(EBehaviour behaviour) override;
    void Kill() override;
    void TakeDamage(int damage, CharacterBase* attacker) override;

    // Dormant.
    void DropTrapLeaves(bool drop);
    bool IsShowingHelp() const;
    void OnAttack();

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnFrame() override;
    void OnLateFrame() override;

private:
    void OnGameStateChanged(GameManager::EGameState state);
    void OnWorldResetBegin();
    void OnWorldResetEnd();

    // Private, unlike the other run-time fields: outside code can read it through
    // _pIsCountedBoarding() but can't write it directly. It starts false because a new passenger
    // holds no unit yet.
    bool _countedBoarding = false;
};
