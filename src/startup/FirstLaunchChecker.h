#pragma once
#include <string>

#include "core/seams/InitialisationState.h"
#include "platform/Component.h"
#include "platform/reflection/Registry.h"
#include "startup/InitialisationProxy.h"

// Decides once per run whether this is the application's first launch on the device and marks
// the device as launched ("FLC_HDFL", flushed by the next save or when the checker goes).
// Placed in the first scene and run as a start-up job through a proxy.
class FirstLaunchChecker : public Platform::Component, public InitialisationProxy::ITarget {
    PLATFORM_REFLECT(FirstLaunchChecker, Platform::Component,
                     f.Field("_altCheckPlayerPrefsKey", &Self::_altCheckPlayerPrefsKey));

public:
    static constexpr const char* LOG_TAG = "[FirstLaunchChecker] ";

    // Set in the editor, may be empty: a preference key whose presence also proves an earlier
    // launch (one written by an older version of the application).
    std::string _altCheckPlayerPrefsKey;

    // Decides on first use; without a live checker the editor key cannot be consulted.
    static bool _pIsFirstLaunch();
    static void CheckSetFirstLaunchValue();
    static void SetFirstLaunchValue();

    // InitialisationProxy::ITarget: decided within the start.
    InitialisationState _pInitialisationState() const override { return _initState; }
    void _pInitialisationState(InitialisationState state) override { _initState = state; }
    void OnStartInitialising() override;
    InitialisationState OnUpdateInitialising() override { return _initState; }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    InitialisationState _initState = InitialisationState::WAITING_TO_START;
};
