#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Event.h"

// Runs a set of jobs for an owner: a job starts once its owner allows starts and every job it
// depends on has finished, is polled until it reports itself finished, and counts as finished
// only when its dependencies have too. Jobs are held by non-owning reference: whoever owns a
// job unregisters it before it goes away.
class JobManager {
public:
    enum class EJobState {
        NULL_ = 0,
        WAITING_TO_START = 1,
        RUNNING = 2,
        WAITING_TO_FINISH = 3,
        FINISHED = 4,
    };

    class IJob {
    public:
        virtual ~IJob() = default;
        virtual std::string _pName() const = 0;
        // True once the job has started; false asks again on the next pass.
        virtual bool Start() = 0;
        virtual void Update() = 0;
        virtual bool _pIsFinished() const = 0;
    };

    class IOwner {
    public:
        virtual ~IOwner() = default;
        virtual std::string _pName() const = 0;
        virtual bool _pCanStartJobs() const = 0;
    };

    class JobData {
    public:
        EJobState _state = EJobState::NULL_;
        std::vector<JobData*> _dependencies;

        bool _pHasUnfinishedDependencies() const;

    private:
        friend class JobManager;
        bool removed_ = false;  // unregistered during a pass; dropped when the pass ends
    };

    explicit JobManager(IOwner* owner = nullptr);
    JobManager(const JobManager&) = delete;
    JobManager& operator=(const JobManager&) = delete;

    Platform::Event<IJob*>& _pOnJobStarting() { return _onJobStarting; }
    Platform::Event<IJob*>& _pOnJobStarted() { return _onJobStarted; }
    Platform::Event<IJob*>& _pOnJobFinished() { return _onJobFinished; }
    Platform::Event<>& _pOnAllJobsFinished() { return _onAllJobsFinished; }

    bool _pHasAllJobsFinished() const { return _numUnfinishedJobs == 0; }

    void RegisterJob(IJob* job, bool enable);
    void EnableJob(IJob* job);
    void UnregisterJob(IJob* job);
    // Refuses, with an error, a dependency through which `job` would wait on itself.
    void AddDependency(IJob* job, IJob* dep);
    void RemoveDependency(IJob* job, IJob* dep);
    // One pass over every job.
    void Update();

    // The record of a registered job, or none.
    const JobData* FindJobData(IJob* job) const;

private:
    JobData* Find(IJob* job) const;
    bool DependsOn(const JobData* from, const JobData* target) const;
    void DropRemoved();

    IOwner* _owner;
    std::vector<IJob*> _jobs;  // a slot emptied during a pass is compacted after it
    std::unordered_map<IJob*, std::unique_ptr<JobData>> _jobDataDict;
    std::vector<std::unique_ptr<JobData>> removedDuringPass_;
    Platform::Event<IJob*> _onJobStarting;
    Platform::Event<IJob*> _onJobStarted;
    Platform::Event<IJob*> _onJobFinished;
    Platform::Event<> _onAllJobsFinished;
    int _numUnfinishedJobs = 0;
    int passDepth_ = 0;
};
