#pragma once
// The six states of a passenger's life: wait and walk to the train, jump aboard, find a seat,
// sit, get up and walk to the stairs, jump off and walk away.
#include <string>

#include "game/characters/BehaviourBase.h"
#include "platform/Routine.h"
#include "platform/Object.h"
#include "platform/math/Vector3.h"

class Passenger;
class Tile;

// Walking behaviours: the animator's speed follows the agent, and finishing stops the routine.
class BehaviourPassengerWalking : public BehaviourBase {
public:
    // How long a step that needs a complete path keeps asking before it goes on without one.
    static constexpr float PATH_COMPLETE_GIVE_UP_SECS = 5.0f;

    Passenger* _passenger = nullptr;
    Platform::RoutineHandle _routine;

    void Initialise(CharacterBase* character, bool requiresUpdate) override;
    void OnUpdate(float deltaTime) override;
    void Finish() override;

protected:
    // The tag of the concrete class, for the shared waits' messages.
    virtual const char* Tag() const = 0;
    void StopRoutine();
    void Log(const char* text) const;
    void Warn(const std::string& text) const;
    // Waits while the path is computed, then to the end of the frame; with `complete`, sets
    // the destination again until the path is complete (or gives up after a while).
    Platform::Routine PathWait(Platform::Vector3 destination, bool complete);
};

class BehaviourPassengerMoveOnStation : public BehaviourPassengerWalking {
public:
    static constexpr const char* DEBUG_LOG_PREFIX = "[BehaviourPassengerMoveOnStation] ";
    // A counted passenger not aboard by then gives its unit back and waits for the next arrival.
    static constexpr float BOARDING_GIVE_UP_SECS = 30.0f;

    EBehaviour _pBehaviour() const override { return EBehaviour::PASSENGER_MOVE_ON_STATION; }
    void Start(Parameters parameters) override;
    void Finish() override;
    void Abort() override;

protected:
    const char* Tag() const override { return DEBUG_LOG_PREFIX; }

private:
    Platform::Routine Walk();
};

class BehaviourPassengerJumpToTrain : public BehaviourBase {
public:
    static constexpr const char* DEBUG_LOG_PREFIX = "[BehaviourPassengerJumpToTrain] ";

    EBehaviour _pBehaviour() const override { return EBehaviour::PASSENGER_JUMP_TO_TRAIN; }
    void Start(Parameters parameters) override;
};

class BehaviourPassengerMoveOnTrain : public BehaviourPassengerWalking {
public:
    static constexpr const char* DEBUG_LOG_PREFIX = "[BehaviourPassengerMoveOnTrain] ";

    // Kept across restarts.
    Platform::Ref<Tile> _destinationTile;

    EBehaviour _pBehaviour() const override { return EBehaviour::PASSENGER_MOVE_ON_TRAIN; }
    void Start(Parameters parameters) override;

protected:
    const char* Tag() const override { return DEBUG_LOG_PREFIX; }

private:
    Platform::Routine Walk();
};

class BehaviourPassengerTakeASeat : public BehaviourBase {
public:
    static constexpr const char* DEBUG_LOG_PREFIX = "[BehaviourPassengerTakeASeat] ";

    Passenger* _passenger = nullptr;

    EBehaviour _pBehaviour() const override { return EBehaviour::PASSENGER_TAKE_A_SEAT; }
    void Initialise(CharacterBase* character, bool requiresUpdate) override;
    void Start(Parameters parameters) override;
};

class BehaviourPassengerLeaveTrain : public BehaviourPassengerWalking {
public:
    static constexpr const char* DEBUG_LOG_PREFIX = "[BehaviourPassengerLeaveTrain] ";

    EBehaviour _pBehaviour() const override { return EBehaviour::PASSENGER_LEAVE_SEAT_RETURN_TO_STATION; }
    void Start(Parameters parameters) override;

protected:
    const char* Tag() const override { return DEBUG_LOG_PREFIX; }

private:
    Platform::Routine Walk();
};

class BehaviourPassengerJumpToStation : public BehaviourBase {
public:
    static constexpr const char* DEBUG_LOG_PREFIX = "[BehaviourPassengerJumpToStation] ";

    EBehaviour _pBehaviour() const override { return EBehaviour::PASSENGER_JUMP_TO_STATION; }
    void Start(Parameters parameters) override;
};
