#pragma once
#include <string>

#include "core/seams/BooleanStateRequests.h"
#include "platform/reflection/Registry.h"
#include "startup/InitialisationObject.h"

// A start-up step that shows one screen on the main flow. All such steps can be switched off
// together by requests, which the scene loader files while it loads a scene that is to start
// without them; the switch-off covers every step that starts while it stands, in any scene.
class ScreenFlowInit : public InitialisationObject {
    PLATFORM_REFLECT(ScreenFlowInit, InitialisationObject, f.Field("_screenName", &Self::_screenName);
                     f.Field("_doClearHistory", &Self::_doClearHistory));

public:
    static constexpr const char* LOG_TAG = "[ScreenFlowInit] ";

    // Set in the editor.
    std::string _screenName;
    bool _doClearHistory = false;

    // True while any switch-off request stands.
    static bool _pIsDisableAll();
    static BooleanStateRequests& _pDisableAddRequests();

    static void DisableAll(const BooleanStateRequests::Source& requester);
    static void ReenableAll(const BooleanStateRequests::Source& requester);

protected:
    void startInitialising() override;
};
