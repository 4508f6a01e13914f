#pragma once
// A component that the start-up queue runs through a proxy on the same object, for components
// that already have another base. It lives here, below the start-up library, so core components
// can be targets; the start-up proxy names it as its nested ITarget.
#include "core/seams/InitialisationState.h"

class IInitialisationTarget {
public:
    virtual ~IInitialisationTarget() = default;
    virtual InitialisationState _pInitialisationState() const = 0;
    virtual void _pInitialisationState(InitialisationState state) = 0;
    // Sets INITIALISING, or FINISHED when the work is done within the call.
    virtual void OnStartInitialising() = 0;
    // Polled every frame while the job runs.
    virtual InitialisationState OnUpdateInitialising() = 0;
};
