#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/seams/JobManager.h"
#include "core/seams/VeltoMonoSingleton.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/reflection/Registry.h"
#include "startup/InitialisationObject.h"

// The start-up queue: every InitialisationObject joins it when created, and the facade's
// job manager runs them, one pass a frame, in dependency order. When its ordering option is
// set, jobs whose object names begin with a digit run last, in dotted-number order, each
// waiting for the one before.
class InitialisationFacade : public VeltoMonoSingleton<InitialisationFacade>, public JobManager::IOwner {
    PLATFORM_REFLECT(InitialisationFacade, Platform::Component,
                     f.Field("_orderByNumberPrefix", &Self::_orderByNumberPrefix);
                     f.Field("_dontDestroyOnLoad", &Self::_dontDestroyOnLoad);
                     f.Field("_isAutoInitialise", &Self::_isAutoInitialise);
                     f.Field("_allowBeingDestroyed", &Self::_allowBeingDestroyed));

public:
    // Set in the editor.
    bool _orderByNumberPrefix = false;

    void addToQueue(InitialisationObject* obj);
    void removeFromQueue(InitialisationObject* obj);

    // No job manager yet, or every job has finished.
    bool _pHasFinished() const;
    // Runs once when the count of unfinished jobs drops to zero, and is then emptied.
    Platform::Event<>& _pOnFinished() { return _onFinished; }

    std::string _pName() const override { return "InitialisationFacade"; }
    bool _pCanStartJobs() const override { return _queueStartTime > 0; }

    // The queue in queue order.
    std::vector<InitialisationObject*> _pQueue() const;
    const JobManager* _pJobManager() const { return _jobManager.get(); }

protected:
    void OnInitialise() override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void init();
    void DoOrderByNumberPrefix();
    void OnAllJobsFinished();
    void Remember(InitialisationObject* job);
    void ForgetDestroyedJobs();

    float _queueStartTime = 0;
    std::unique_ptr<JobManager> _jobManager;
    std::unique_ptr<std::vector<Platform::Ref<InitialisationObject>>> _objects;
    Platform::Event<> _onFinished;
    // Every job handed to the job manager, dependencies included. An object destroyed before
    // its creation hook ran gets no destruction hook, so the facade unregisters it itself
    // rather than leave the job manager a dangling job.
    std::vector<Platform::Ref<InitialisationObject>> registered_;
};
