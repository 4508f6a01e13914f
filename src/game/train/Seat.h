#pragma once
#include "game/characters/Passenger.h"
#include "platform/Component.h"
#include "platform/Transform.h"
#include "platform/reflection/Registry.h"



// A seat in a carriage; its tag is its reservation: "SeatEmpty" or "SeatTaken".
class Seat : public Platform::Component {
    PLATFORM_REFLECT(Seat, Platform::Component, f.Field("_seatHomeTransform", &Self::_seatHomeTransform));

    // Where a served meal is put down.
    Platform::Ref<Platform::Transform> _seatHomeTransform;

    Platform::Transform* _pItemHome() const { return _seatHomeTransform.Get(); }
    Passenger* _pPassenger() const { return passenger_.Get(); }
    void _pPassenger(Passenger* passenger) { passenger_.Reset(passenger); }

private:
    Platform::Ref<Passenger> passenger_;
};
