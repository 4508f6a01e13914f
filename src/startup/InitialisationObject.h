#pragma once
#include <string>
#include <vector>

#include "core/seams/InitialisationState.h"
#include "core/seams/JobManager.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/reflection/Registry.h"

// A start-up job: a component that joins the initialisation facade's queue when it is created,
// starts once every job it depends on has finished, and is polled until it reports FINISHED.
class InitialisationObject : public Platform::Component, public JobManager::IJob {
    PLATFORM_REFLECT(InitialisationObject, Platform::Component, f.Field("_initDepends", &Self::_initDepends));

public:
    // The game's jobs name the state through their base.
    using InitialisationState = ::InitialisationState;

    // Set in the editor: the jobs this one waits for. Empty entries are skipped.
    std::vector<Platform::Ref<InitialisationObject>> _initDepends;

    // The name of the job's scene object.
    std::string _pName() const override;
    bool Start() override;
    void Update() override;
    bool _pIsFinished() const override { return _currentState == InitialisationState::FINISHED; }

    InitialisationState _pInitialisationState() const { return _currentState; }
    // A job that cannot run (a proxy without a usable target) stays out of the queue.
    bool _pStaysOutOfQueue() const { return staysOutOfQueue_; }
    // The job manager learns of the new entry only when the job is queued again.
    void AddInitialisationDependency(InitialisationObject* newDep);

protected:
    // Joins the queue; a subclass that overrides it calls this first.
    void OnCreate() override;
    void OnDestroy() override;

    // Sets INITIALISING when the work begins, or FINISHED when it is done within the call.
    // Left at WAITING_TO_START, the start is offered again on the next frame.
    virtual void startInitialising() {}
    virtual InitialisationState updateInitialisation() { return _currentState; }

    InitialisationState _currentState = InitialisationState::WAITING_TO_START;
    bool staysOutOfQueue_ = false;
};
