/*
 * Moves jobs through their states in repeated passes. RegisterJob makes a record, EnableJob lets
 * it wait for its start, and Update starts, polls and finishes it, holding it in WAITING_TO_FINISH
 * while a dependency is unfinished. _jobs gives the visiting order; _jobDataDict owns the records,
 * which point at each other as dependencies. Callbacks may register or unregister jobs during a
 * pass, so removal is then deferred until the outermost pass ends.
 */
#include "core/seams/JobManager.h"

#include <algorithm>
#include <unordered_set>

#include "platform/Log.h"

// No dependencies means false. A dependency that was registered but never enabled stays in NULL_
// and so counts as unfinished.
bool JobManager::JobData::_pHasUnfinishedDependencies() const {
    return std::any_of(_dependencies.begin(), _dependencies.end(),
                       [](const JobData* d) { return d->_state != EJobState::FINISHED; });
}

JobManager::JobManager(IOwner* owner) : _owner(owner) {}

JobManager::JobData* JobManager::Find(IJob* job) const {
    auto it = _jobDataDict.find(job);
    return it == _jobDataDict.end() ? nullptr : it->second.get();
}

const JobManager::JobData* JobManager::FindJobData(IJob* job) const { return Find(job); }

void JobManager::RegisterJob(IJob* job, bool enable) {
    if (job == nullptr) return;
    if (Find(job) == nullptr) {
        auto data = std::make_unique<JobData>();
        _jobDataDict.emplace(job, std::move(data));
        _jobs.push_back(job);
    }
    if (enable) EnableJob(job);
}

void JobManager::EnableJob(IJob* job) {
    JobData* data = Find(job);
    // Only a job in NULL_ is enabled, so a repeated call neither counts it twice nor restarts a
    // finished one.
    if (data == nullptr || data->_state != EJobState::NULL_) return;
    data->_state = EJobState::WAITING_TO_START;
    // Counting here makes _pHasAllJobsFinished false before the next pass, and lets a job that
    // starts and finishes within that one pass still raise the all-finished event.
    ++_numUnfinishedJobs;
}

void JobManager::UnregisterJob(IJob* job) {
    auto it = _jobDataDict.find(job);
    if (job == nullptr || it == _jobDataDict.end()) return;
    JobData* data = it->second.get();
    // Other records hold raw pointers to this one, so they must be stripped before it can be
    // freed.
    for (auto& entry : _jobDataDict) {
        auto& deps = entry.second->_dependencies;
        deps.erase(std::remove(deps.begin(), deps.end(), data), deps.end());
    }
    auto slot = std::find(_jobs.begin(), _jobs.end(), job);
    if (passDepth_ > 0) {
        // Erasing would shift the positions under the walk and skip the next job, and the
        // record may be the one in use: empty the slot and keep the record until the pass ends.
        if (slot != _jobs.end()) *slot = nullptr;
        data->removed_ = true;
        removedDuringPass_.push_back(std::move(it->second));
    } else if (slot != _jobs.end()) {
        _jobs.erase(slot);
    }
    _jobDataDict.erase(it);
}

// Walks the dependencies with an explicit stack; the seen set keeps shared dependencies from being
// walked twice. If A waits for B and B for C, DependsOn(A, C) is true, so AddDependency(C, A) is
// refused.
bool JobManager::DependsOn(const JobData* from, const JobData* target) const {
    std::vector<const JobData*> pending{from};
    std::unordered_set<const JobData*> seen{from};
    while (!pending.empty()) {
        const JobData* d = pending.back();
        pending.pop_back();
        for (const JobData* dep : d->_dependencies) {
            if (dep == target) return true;
            if (seen.insert(dep).second) pending.push_back(dep);
        }
    }
    return false;
}

void JobManager::AddDependency(IJob* job, IJob* dep) {
    if (job == nullptr || dep == nullptr) return;
    JobData* jobData = Find(job);
    if (jobData == nullptr) return;
    JobData* depData = Find(dep);
    if (depData == nullptr) {
        // An unknown dependency is registered but not enabled, so it holds the job back until
        // someone enables it. Growing the map leaves jobData valid, since records live behind
        // unique_ptr.
        RegisterJob(dep, false);
        depData = Find(dep);
    }
    auto& deps = jobData->_dependencies;
    if (std::find(deps.begin(), deps.end(), depData) != deps.end()) return;
    if (depData == jobData || DependsOn(depData, jobData)) {
        Platform::Log::Error("[JobManager] AddDependency: " + job->_pName() + " can not wait for " + dep->_pName() +
                             ", which already waits for it; the dependency is refused");
        return;
    }
    deps.push_back(depData);
}

void JobManager::RemoveDependency(IJob* job, IJob* dep) {
    JobData* jobData = Find(job);
    JobData* depData = Find(dep);
    if (jobData == nullptr || depData == nullptr) return;
    auto& deps = jobData->_dependencies;
    auto it = std::find(deps.begin(), deps.end(), depData);
    if (it != deps.end()) deps.erase(it);
}

void JobManager::DropRemoved() {
    _jobs.erase(std::remove(_jobs.begin(), _jobs.end(), nullptr), _jobs.end());
    removedDuringPass_.clear();
}

void JobManager::Update() {
    const int before = _numUnfinishedJobs;
    int unfinished = 0;

    // The depth count covers an Update called from within a callback: only the outermost scope
    // compacts the list, also when an exception ends the pass.
    struct PassScope {
        JobManager& m;
        explicit PassScope(JobManager& manager) : m(manager) { ++m.passDepth_; }
        ~PassScope() {
            if (--m.passDepth_ == 0) m.DropRemoved();
        }
    } scope(*this);

    // By position, re-reading the length: jobs registered during the pass are visited in it.
    for (std::size_t i = 0; i < _jobs.size(); ++i) {
        // Copied out of the vector, because a callback that registers a job may reallocate it.
        IJob* job = _jobs[i];
        if (job == nullptr) continue;
        JobData* data = Find(job);
        if (data == nullptr || data->_state == EJobState::FINISHED) continue;
        // Anything called out may unregister this job; then it is left alone for the pass.
        auto gone = [data] { return data->removed_; };

        const bool mayStart = _owner == nullptr || _owner->_pCanStartJobs();
        if (gone()) continue;
        // List order matters: if B waits for A and A comes first, B can start in the pass in which
        // A finishes; otherwise it starts a pass later.
        if (mayStart && data->_state == EJobState::WAITING_TO_START && !data->_pHasUnfinishedDependencies()) {
            // Raised before every attempt, so a job whose Start returns false raises it again on
            // the next pass.
            _onJobStarting.Raise(job);
            if (gone()) continue;
            const bool started = job->Start();
            if (gone()) continue;
            if (started) {
                data->_state = EJobState::RUNNING;
                _onJobStarted.Raise(job);
                if (gone()) continue;
            }
        }

        bool finishCheck = false;
        // A job started just above gets its first Update in the same pass. One in
        // WAITING_TO_FINISH is no longer updated; only its dependencies are checked again.
        if (data->_state == EJobState::RUNNING) {
            job->Update();
            if (gone()) continue;
            finishCheck = job->_pIsFinished();
            if (gone()) continue;
        } else if (data->_state == EJobState::WAITING_TO_FINISH) {
            finishCheck = true;
        }

        if (finishCheck) {
            if (!data->_pHasUnfinishedDependencies()) {
                data->_state = EJobState::FINISHED;
                _onJobFinished.Raise(job);
                if (gone()) continue;
            } else {
                data->_state = EJobState::WAITING_TO_FINISH;
            }
        }

        if (data->_state != EJobState::FINISHED) ++unfinished;
    }

    // Stored before the event, so listeners already see _pHasAllJobsFinished as true. The event
    // fires only on a drop from above 0 to 0, not on later idle passes.
    _numUnfinishedJobs = unfinished;
    if (before > 0 && unfinished == 0) _onAllJobsFinished.Raise();
}
