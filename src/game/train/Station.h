#pragma once
#include "platform/Component.h"
#include "platform/reflection/Registry.h"

// A station beside the track. Here only the count the train waits on at a stop; the station
// itself comes with its own issue.
class Station : public Platform::Component {
    PLATFORM_REFLECT(Station, Platform::Component, );

    // Passengers on their way from the platform into the train.
    static int passengersBoarding;
};
