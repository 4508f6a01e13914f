#pragma once
#include "game/ftue/FtueStageModifier.h"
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

    // The guidance itself comes with the lessons; until then no arrow shows, no stage is
    // current and a needed resource changes nothing.
    static bool ShouldShowFtueArrows(bool onStation) {
        (void)onStation;
        return false;
    }
    static void OnResourceNeeded() {}
    static FtueStageModifier::EFtueStageType _pFtueStageType() { return FtueStageModifier::EFtueStageType::NONE; }
};
