#pragma once
#include <cstdint>

#include "platform/Component.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/reflection/Registry.h"

class Seat;

// One carriage of the train, or the control room on the engine. Its tag names its class of
// service for passengers; its seats are the active Seats below it.
class Carriage : public Platform::Component {
    PLATFORM_REFLECT(Carriage, Platform::Component,
        f.Field("_boardingStairs", &Self::_boardingStairs);
        f.Field("_alightStairs", &Self::_alightStairs);
        f.Field("_camTarget", &Self::_camTarget);
        f.Field("_carrageType", &Self::_carrageType));

    enum class ECarriageType : std::int32_t { STANDARD = 0, LIVESTOCK = 1, FIRSTCLASS = 2 };

    // Held while a seat is searched and reserved; waiting passengers poll it.
    static bool FIND_SEAT_LOCK;

    // Hidden except during a stop.
    Platform::Ref<Platform::SceneObject> _boardingStairs;
    Platform::Ref<Platform::SceneObject> _alightStairs;
    Platform::Ref<Platform::Transform> _camTarget;
    ECarriageType _carrageType = ECarriageType::STANDARD;

    Platform::SceneObject* _pCarriageBoardingObj() const { return _boardingStairs.Get(); }
    Platform::SceneObject* _pCarriageAlightObj() const { return _alightStairs.Get(); }
    Platform::Transform* _pCamTargetTransform() const { return _camTarget.Get(); }
    ECarriageType _pCarriageType() const { return _carrageType; }

    // The first active seat tagged "SeatEmpty", in hierarchy order, retagged "SeatTaken" at
    // once when allocating, so two passengers can never take the same seat.
    Seat* FindEmptySeat(bool allocateSeat);
    int TotalSeats() const;
};
