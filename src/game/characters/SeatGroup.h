#pragma once
#include "game/characters/Passenger.h"
#include "game/train/Seat.h"
#include "platform/Component.h"
#include "platform/Routine.h"
#include "platform/reflection/Registry.h"

// A pair of seats with a trigger: while the player stands in it facing the seats, the newest
// carried item goes to a seated passenger who asks for that kind, one hand-over at a time.
class SeatGroup : public Platform::Component {
    PLATFORM_REFLECT(SeatGroup, Platform::Component,
        f.Field("_seatA", &Self::_seatA);
        f.Field("_seatB", &Self::_seatB));

public:
    // 1 - forward . unit(group -> player) above this: facing the group within ~75.5 degrees.
    static constexpr float FACING_THRESHOLD = 1.25f;

    // Editor fields; B may be none.
    Platform::Ref<Seat> _seatA;
    Platform::Ref<Seat> _seatB;

    bool _givingItem = false;

    void GiveItemToSeatGroup();
    Platform::Routine GiveItemToPassengerAnim(Platform::Ref<Passenger> passenger);
    // Nothing calls it.
    void ResetItemGiveCooldown() { _givingItem = false; }

protected:
    void OnTriggerContinue(Platform::Collider* other) override;
    // A deactivated object's routines end: a hand-over cut short so must not block the next.
    void OnDisable() override;
};
