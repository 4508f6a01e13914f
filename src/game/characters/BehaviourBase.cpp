/*
 * Runs the shared part of a behaviour's life: Initialise stores the character and the update
 * choice, Start registers the tick and tells the character, and Finish or Abort undoes the
 * registration and reports which way it ended. Derived behaviours put their per-frame work in
 * OnUpdate, which the registered tick calls.
 */
#include "game/characters/BehaviourBase.h"

#include <cstdint>

#include "core/seams/UpdateManager.h"
#include "game/characters/CharacterBase.h"

PLATFORM_REGISTER_ENUM(BehaviourBase::EBehaviour, NONE, PLAYER_OPENING_CUT_SCENE, PLAYER_MOVE_ON_TRAIN,
                       PLAYER_ENTER_WHEEL, POWERING_WHEEL, PLAYER_EXIT_WHEEL, JUMP_TO_STATION, JUMP_TO_TRAIN,
                       MOVE_ON_STATION, ATTACK, ZOMBIE_MOVE_ON_TRAIN, PLAYER_RESCUE, REPAIR_SOS_BEACON,
                       EJECT_FROM_WHEEL, HELPER_WAITING_TO_BE_SAVED, HELPER_SAVE, HELPER_MOVE_ON_TRAIN,
                       HELPER_WORK_CLAW, HELPER_WORK_WHEEL, HELPER_LEFT_FOR_DEAD, RESCUED, ZOMBIE_ATTACK,
                       ZOMBIE_BOARD_TRAIN, ZOMBIE_MOVE_ON_GROUND, ZOMBIE_SPAWN, TAKE_DAMAGE, ZOMBIE_OPENING_CUTSCENE,
                       HELPER_WORK_ARMORY, HELPER_OPENING_CUT_SCENE, CHARACTER_LEAVE_SAFE_AREA_CUT_SCENE,
                       BOARD_HELICOPTER, USE_HOOK, ZOMBIE_CHASE_HELPER, ZOMBIE_RUSH_HAVEN,
                       HELPER_LEFT_FOR_DEAD_ON_SAFE_HAVEN, HELPER_RESET_LEAF_PILE, HELPER_WORK_WOOD_FARM,
                       HELPER_WORK_ROPE_FARM, HELPER_WORK_METAL_FARM, HELPER_RESET_HBD_TRAP, PASSENGER_MOVE_ON_TRAIN,
                       PASSENGER_JUMP_TO_STATION, PASSENGER_JUMP_TO_TRAIN, PASSENGER_MOVE_ON_STATION,
                       PASSENGER_TAKE_A_SEAT, PASSENGER_LEAVE_SEAT_RETURN_TO_STATION);

BehaviourBase::~BehaviourBase() = default;

Platform::Callback<void(float)> BehaviourBase::Tick() {
    // Equal for every call on this behaviour, so the one made at the finish removes the one
    // made at the start.
    return Platform::Callback<void(float)>::Bound(_character, reinterpret_cast<std::uintptr_t>(this),
                                                  [this](float deltaTime) { OnUpdate(deltaTime); });
}

// Call this before Start and not again while running: the tick is bound to the character, and the
// flag decides whether it is removed, so changing either midway would leave the old tick
// registered.
void BehaviourBase::Initialise(CharacterBase* character, bool requiresUpdate) {
    _character = character;
    _requiresUpdate = requiresUpdate;
}

void BehaviourBase::Start(Parameters parameters) {
    // Stored before the character is notified, so its start handler can already read them. They
    // remain until the next Start.
    _parameters = std::move(parameters);
    if (_requiresUpdate) UpdateManager::AddUpdate(Tick());
    if (_character) _character->OnBehaviourStart(_pBehaviour());
}

void BehaviourBase::OnUpdate(float deltaTime) { (void)deltaTime; }

void BehaviourBase::Finish() {
    // Removed before the character is told. If its handler starts this same behaviour again,
    // removing afterwards would take away the new tick.
    if (_requiresUpdate) UpdateManager::RemoveUpdate(Tick());
    if (_character) _character->OnBehaviourFinish(_pBehaviour());
}

// Same clean-up as Finish, but the character hears of an abort and can react differently.
void BehaviourBase::Abort() {
    if (_requiresUpdate) UpdateManager::RemoveUpdate(Tick());
    if (_character) _character->OnAbortBehaviour(_pBehaviour());
}
