#pragma once
#include "platform/Component.h"
#include "platform/reflection/Registry.h"

// The first-time-user experience. Here only the class-wide flags the train reads and sets;
// the lessons come with their own issue.
class FtueController : public Platform::Component {
    PLATFORM_REFLECT(FtueController, Platform::Component, );

    // A lesson is running.
    static bool _isFtueActive;
    // Request: hide the jump marker on the next frame.
    static bool _hideJumpIcon;

    static bool _pIsFtueActive() { return _isFtueActive; }
    static void OnJumpToTrain() { _hideJumpIcon = true; }
};
