#pragma once
#include "platform/Component.h"
#include "platform/reflection/Registry.h"

// A counter where the player picks up service items. Here only the count the player's walk
// reads; the areas come with their own issue.
class ServiceArea : public Platform::Component {
    PLATFORM_REFLECT(ServiceArea, Platform::Component, );

    // Items on their way from an area to the player; while above 0 the player does not turn.
    static int ITEMS_BEING_GIVEN_COUNT;
};
