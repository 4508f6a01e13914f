#pragma once
#include <any>
#include <cstdint>
#include <vector>

#include "platform/Callback.h"

class CharacterBase;

// One state of a character's state machine: started with optional parameters, ticked every frame
// through the frame-update registry while it runs when it asks for it, then finished or aborted.
class BehaviourBase {
public:
    enum class EBehaviour : std::int32_t {
        NONE = 0,
        PLAYER_OPENING_CUT_SCENE = 1,
        PLAYER_MOVE_ON_TRAIN = 2,
        PLAYER_ENTER_WHEEL = 3,
        POWERING_WHEEL = 4,
        PLAYER_EXIT_WHEEL = 5,
        JUMP_TO_STATION = 6,
        JUMP_TO_TRAIN = 7,
        MOVE_ON_STATION = 8,
        ATTACK = 9,
        ZOMBIE_MOVE_ON_TRAIN = 10,
        PLAYER_RESCUE = 11,
        REPAIR_SOS_BEACON = 12,
        EJECT_FROM_WHEEL = 13,
        HELPER_WAITING_TO_BE_SAVED = 14,
        HELPER_SAVE = 15,
        HELPER_MOVE_ON_TRAIN = 16,
        HELPER_WORK_CLAW = 17,
        HELPER_WORK_WHEEL = 18,
        HELPER_LEFT_FOR_DEAD = 19,
        RESCUED = 20,
        ZOMBIE_ATTACK = 21,
        ZOMBIE_BOARD_TRAIN = 22,
        ZOMBIE_MOVE_ON_GROUND = 23,
        ZOMBIE_SPAWN = 24,
        TAKE_DAMAGE = 25,
        ZOMBIE_OPENING_CUTSCENE = 26,
        HELPER_WORK_ARMORY = 27,
        HELPER_OPENING_CUT_SCENE = 28,
        CHARACTER_LEAVE_SAFE_AREA_CUT_SCENE = 29,
        BOARD_HELICOPTER = 30,
        USE_HOOK = 31,
        ZOMBIE_CHASE_HELPER = 32,
        ZOMBIE_RUSH_HAVEN = 33,
        HELPER_LEFT_FOR_DEAD_ON_SAFE_HAVEN = 34,
        HELPER_RESET_LEAF_PILE = 35,
        HELPER_WORK_WOOD_FARM = 36,
        HELPER_WORK_ROPE_FARM = 37,
        HELPER_WORK_METAL_FARM = 38,
        HELPER_RESET_HBD_TRAP = 39,
        PASSENGER_MOVE_ON_TRAIN = 40,
        PASSENGER_JUMP_TO_STATION = 41,
        PASSENGER_JUMP_TO_TRAIN = 42,
        PASSENGER_MOVE_ON_STATION = 43,
        PASSENGER_TAKE_A_SEAT = 44,
        PASSENGER_LEAVE_SEAT_RETURN_TO_STATION = 45,
    };

    using Parameters = std::vector<std::any>;

    BehaviourBase() = default;
    virtual ~BehaviourBase();
    BehaviourBase(const BehaviourBase&) = delete;
    BehaviourBase& operator=(const BehaviourBase&) = delete;

    // A concrete behaviour answers its fixed id.
    virtual EBehaviour _pBehaviour() const { return _behaviour; }
    virtual void _pBehaviour(EBehaviour value) { _behaviour = value; }
    virtual void Initialise(CharacterBase* character, bool requiresUpdate);
    // Overrides call the base first.
    virtual void Start(Parameters parameters);
    virtual void OnUpdate(float deltaTime);
    virtual void Finish();
    virtual void Abort();

    CharacterBase* _pCharacter() const { return _character; }
    bool _pRequiresUpdate() const { return _requiresUpdate; }
    const Parameters& _pParameters() const { return _parameters; }

protected:
    CharacterBase* _character = nullptr;
    bool _requiresUpdate = false;
    Parameters _parameters;

private:
    // The tick as registered: bound to the character, so a destroyed character is never ticked.
    Platform::Callback<void(float)> Tick();

    EBehaviour _behaviour = EBehaviour::NONE;
};
