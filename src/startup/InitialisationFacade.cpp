/*
 * Queues start-up jobs and feeds them, with their dependencies, to a job manager that is updated
 * every frame. Jobs arrive through addToQueue, from their own creation or from the scan of the
 * facade's children on the first frame. The queue list holds the order, while the job manager
 * decides what may run from the dependencies, so ordering by number works by adding dependencies.
 * A second list tracks everything registered, so that destroyed jobs can be withdrawn before the
 * manager is updated.
 */
#include "startup/InitialisationFacade.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"

namespace {

bool IsNumbered(const InitialisationObject* obj) {
    const std::string name = obj->_pName();
    return !name.empty() && name.front() >= '0' && name.front() <= '9';
}

// The leading run of digits and dots, split at the dots; an empty part counts as 0 and a
// part too long for the key saturates rather than overflows.
std::vector<std::int64_t> NumberKey(const std::string& name) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    // Starts with one part, so there is always a last part to add digits to. "10.2b" gives {10, 2}
    // and "1..3" gives {1, 0, 3}.
    std::vector<std::int64_t> key{0};
    for (char c : name) {
        if (c == '.') {
            key.push_back(0);
        } else if (c >= '0' && c <= '9') {
            std::int64_t& part = key.back();
            const int digit = c - '0';
            // The limit is tested before multiplying, because signed overflow is undefined. A part
            // that has reached the maximum stays there for further digits.
            part = part > (kMax - digit) / 10 ? kMax : part * 10 + digit;
        } else {
            break;
        }
    }
    return key;
}

// Compares part by part as numbers, so "1.2" comes before "1.10". Missing parts count as 0, which
// makes "1" equal to "1.0".
int CompareKeys(const std::vector<std::int64_t>& a, const std::vector<std::int64_t>& b) {
    const std::size_t n = std::max(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::int64_t x = i < a.size() ? a[i] : 0;
        const std::int64_t y = i < b.size() ? b[i] : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

}  // namespace

void InitialisationFacade::OnInitialise() {
    VeltoMonoSingleton<InitialisationFacade>::OnInitialise();
    init();
}

// Makes the manager and the queue. The other methods test both for null, so they can be called
// before this has run.
void InitialisationFacade::init() {
    _jobManager = std::make_unique<JobManager>(this);
    _jobManager->_pOnAllJobsFinished().Add(Platform::Callback<void()>(this, &InitialisationFacade::OnAllJobsFinished));
    _objects = std::make_unique<std::vector<Platform::Ref<InitialisationObject>>>();
}

bool InitialisationFacade::_pHasFinished() const { return !_jobManager || _jobManager->_pHasAllJobsFinished(); }

std::vector<InitialisationObject*> InitialisationFacade::_pQueue() const {
    std::vector<InitialisationObject*> out;
    if (_objects)
        for (const auto& o : *_objects)
            if (o) out.push_back(o.Get());
    return out;
}

// Can be called again for a job already queued: its queue entry is not doubled, but its
// dependencies are handed to the manager afresh.
void InitialisationFacade::addToQueue(InitialisationObject* obj) {
    if (!Platform::IsAlive(obj) || obj->_pStaysOutOfQueue()) return;
    // Removal goes by address, so stale entries are cleared before a new object, which might reuse
    // such an address, is added.
    ForgetDestroyedJobs();
    if (_objects && std::find(_objects->begin(), _objects->end(), obj) == _objects->end()) {
        _objects->emplace_back(obj);
        // Done before the dependencies are read below, so the one that ordering gives this job is
        // registered in the same call. Entries added to other jobs reach the manager when those
        // are queued again.
        if (_orderByNumberPrefix) DoOrderByNumberPrefix();
    }
    if (!_jobManager) return;

    _jobManager->RegisterJob(obj, false);
    Remember(obj);
    // Copied: a dependency's name is read while registering, and nothing here may add to the list.
    const std::vector<Platform::Ref<InitialisationObject>> deps = obj->_initDepends;
    for (const auto& dep : deps) {
        if (!dep) continue;
        _jobManager->AddDependency(obj, dep.Get());
        Remember(dep.Get());
    }
    // Enabled last, once its dependencies are known to the manager.
    _jobManager->EnableJob(obj);
}

// Compares raw addresses, so it also works for an object that is already destroyed.
void InitialisationFacade::removeFromQueue(InitialisationObject* obj) {
    if (obj == nullptr) return;
    if (_jobManager) _jobManager->UnregisterJob(obj);
    registered_.erase(std::remove_if(registered_.begin(), registered_.end(),
                                     [obj](const Platform::Ref<InitialisationObject>& r) { return r.Raw() == obj; }),
                      registered_.end());
    if (_objects) {
        auto it = std::find_if(_objects->begin(), _objects->end(),
                               [obj](const Platform::Ref<InitialisationObject>& r) { return r.Raw() == obj; });
        if (it != _objects->end()) _objects->erase(it);
    }
}

void InitialisationFacade::Remember(InitialisationObject* job) {
    if (std::find(registered_.begin(), registered_.end(), job) == registered_.end()) registered_.emplace_back(job);
}

void InitialisationFacade::ForgetDestroyedJobs() {
    for (std::size_t i = 0; i < registered_.size();) {
        if (registered_[i].WasDestroyed()) {
            // The index stays put because the removal erases this entry and moves the next one
            // into its place.
            removeFromQueue(registered_[i].Raw());  // by address only; the object is not touched
        } else {
            ++i;
        }
    }
}

// Sorts numbered jobs behind the others and chains them. "2 Audio", "Setup", "1 Config" becomes
// "Setup", "1 Config", "2 Audio", and "2 Audio" then depends on "1 Config".
void InitialisationFacade::DoOrderByNumberPrefix() {
    auto& queue = *_objects;
    // Stable, so equal keys ("1" and "1.0") keep their queue order and runs repeat.
    std::stable_sort(queue.begin(), queue.end(),
                     [](const Platform::Ref<InitialisationObject>& a, const Platform::Ref<InitialisationObject>& b) {
                         const bool an = a && IsNumbered(a.Get());
                         const bool bn = b && IsNumbered(b.Get());
                         if (an != bn) return bn;
                         // Two unnumbered jobs count as equal, so the stable sort leaves them in
                         // queue order.
                         if (!an) return false;
                         return CompareKeys(NumberKey(a->_pName()), NumberKey(b->_pName())) < 0;
                     });
    bool seenNumbered = false;
    for (std::size_t i = 0; i < queue.size(); ++i) {
        InitialisationObject* job = queue[i].Get();
        if (job == nullptr) continue;
        // The first numbered job waits for nobody. After the sort everything behind it is numbered
        // and alive, as dead entries sort with the unnumbered ones, so the entry before is a valid
        // dependency.
        if (!seenNumbered) {
            seenNumbered = IsNumbered(job);
            continue;
        }
        const Platform::Ref<InitialisationObject>& before = queue[i - 1];
        auto& deps = job->_initDepends;
        if (std::find(deps.begin(), deps.end(), before) == deps.end()) deps.push_back(before);
    }
}

void InitialisationFacade::OnFirstFrame() {
    VeltoMonoSingleton<InitialisationFacade>::OnFirstFrame();
    // Opens the gate in _pCanStartJobs: until this is above zero, no job may start.
    _queueStartTime = Platform::Time::RealtimeSinceStartup();
    // Children's jobs, inactive ones included; those already queued are registered again, which
    // brings their dependencies up to date.
    const std::vector<Platform::Transform*> children = GetTransform()->Children();
    for (Platform::Transform* child : children) {
        if (!Platform::IsAlive(child)) continue;
        if (auto* job = child->GetSceneObject()->GetComponent<InitialisationObject>()) addToQueue(job);
    }
}

void InitialisationFacade::OnFrame() {
    VeltoMonoSingleton<InitialisationFacade>::OnFrame();
    if (!_jobManager) return;
    // Must come before the update, which would otherwise work on jobs that no longer exist.
    ForgetDestroyedJobs();
    _jobManager->Update();
}

void InitialisationFacade::OnAllJobsFinished() {
    // Taken and emptied first: a callback subscribed while they run waits for the next time.
    _onFinished.RaiseAndClear();
}
