/*
 * Drives frames and owns scenes, objects and components from creation to freeing. RunFrame reads
 * the clock once, derives the frame times, then runs first-frame hooks, physics steps, component
 * hooks and stage handlers in a fixed order. Components pass from activation through a start queue
 * into the per-hook lists. Removal only blanks list slots and parks memory in graveyards, so loops
 * and hooks still running keep valid indices and pointers. FinishFrame compacts the lists and
 * frees the graveyards once the hooks are done. The Time functions read the current runtime's
 * state.
 */
#include "platform/Runtime.h"

#include <time.h>

#include <algorithm>
#include <stdexcept>

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/Transform.h"

namespace Platform {

double SystemClock::BootSeconds() {
    // CLOCK_BOOTTIME includes time spent suspended, unlike CLOCK_MONOTONIC. Seconds and
    // nanoseconds join into one double: 12 s and 500,000,000 ns give 12.5.
    timespec ts{};
    ::clock_gettime(CLOCK_BOOTTIME, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace Platform

namespace Platform {
namespace {
// Returns a reference so the constructor and destructor can assign the slot as well as read it.
Runtime*& CurrentSlot() {
    static Runtime* current = nullptr;
    return current;
}
}  // namespace

// ---------------------------------------------------------------- Runtime

Runtime::Runtime(std::unique_ptr<IClock> clock) : clock_(std::move(clock)) {
    // Ownership moves into clock_, so manualClock_ is a non-owning pointer to the same object.
    // With a supplied clock it stays null, and Step then ignores its seconds.
    if (!clock_) {
        auto manual = std::make_unique<ManualClock>();
        manualClock_ = manual.get();
        clock_ = std::move(manual);
    }
    // The first frame's delta is measured from this reading, not from zero.
    lastClock_ = clock_->Now();
    // The displaced runtime is remembered and put back by the destructor, so runtimes nest and
    // should end in reverse order of creation.
    previous_ = CurrentSlot();
    CurrentSlot() = this;

    // The kept scene is pushed directly because CreateScene inserts before the last element and so
    // needs a non-empty list. Handles come out as 1 for this scene, 2 for "Untitled" and 3 for
    // "Assets".
    auto kept = std::make_unique<Scene>();
    kept->name_ = "DontDestroyOnLoad";
    kept->kept_ = true;
    kept->handle_ = nextSceneHandle_++;
    keptScene_ = kept.get();
    scenes_.push_back(std::move(kept));
    activeScene_ = CreateScene("Untitled");
    // Held outside scenes_, so loops over that list pass it by; the destructor has to empty it
    // separately.
    assetScene_ = std::make_unique<Scene>();
    assetScene_->name_ = "Assets";
    assetScene_->handle_ = nextSceneHandle_++;
}

Runtime::~Runtime() {
    // Teardown order matters. Objects go first, while services and the current slot still work for
    // their hooks; stage handlers go before the services they may have captured; the slot is
    // restored last. The 64 rounds bound hooks that keep making objects, and objects_.clear()
    // frees what remains without further hooks.
    shuttingDown_ = true;
    // Destruction hooks may make new objects; they are destroyed with the rest.
    for (int round = 0; round < 64 && !objects_.empty(); ++round) {
        for (auto& scene : scenes_) {
            // Copied because DestroyObjectNow erases each root from the scene's own list.
            std::vector<SceneObject*> roots = scene->roots_;
            for (SceneObject* r : roots) DestroyObjectNow(r);
        }
        std::vector<SceneObject*> assets = assetScene_->roots_;
        for (SceneObject* r : assets) DestroyObjectNow(r);
    }
    CollectGarbage();
    objects_.clear();
    for (auto& h : stageHandlers_) h.clear();
    services_.clear();
    CurrentSlot() = previous_;
}

Runtime* Runtime::Current() { return CurrentSlot(); }

Runtime& Runtime::Get() {
    if (!CurrentSlot()) throw std::logic_error("No platform runtime is running");
    return *CurrentSlot();
}

void Runtime::ReportHookFailure(const Object* context, const char* hook, const char* what) {
    std::string who = context ? context->ToString() : std::string("<none>");
    Log::WriteWithTrace(LogLevel::Exception, std::string("Exception in ") + hook + " of " + who + ": " + what,
                        std::string("Platform::Runtime::SafeCall\n") + hook + " of " + who + "\n", context);
}

// ---------------------------------------------------------------- frame loop

void Runtime::Step(double seconds) {
    if (manualClock_) manualClock_->Advance(seconds);
    RunFrame();
}

void Runtime::StepFrames(int frames, double seconds) {
    // running_ is tested before each frame, so a quit during one frame cancels the remaining ones.
    for (int i = 0; i < frames && running_; ++i) Step(seconds);
}

// The count is fixed up front, so components added by a hook wait for the next pass over this
// list. Those removed leave a null slot and are skipped. The list is indexed afresh each time
// because a push_back may move its storage. The try sits inside the loop so that a throwing
// component does not stop the others.
template <class F>
void Runtime::Dispatch(std::vector<Component*>& list, const char* hook, F&& fn) {
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c == nullptr) continue;
        try {
            fn(c);
        } catch (const std::exception& e) {
            ReportHookFailure(c, hook, e.what());
        } catch (...) {
            ReportHookFailure(c, hook, "unknown exception");
        }
    }
}

void Runtime::RunFrame() {
    if (!running_) return;
    inFrame_ = true;
    const double now = clock_->Now();
    double unscaled = now - lastClock_;
    // A clock that went backwards, as ManualClock::Set allows, counts as no time passed.
    if (unscaled < 0) unscaled = 0;
    lastClock_ = now;

    time_.frameCount++;
    time_.unscaledDeltaTime = static_cast<float>(unscaled);
    time_.unscaledTime += unscaled;
    time_.realtime = now;
    // Caps what a long stall feeds into game time. With the default maximum of 1/3 and a scale of
    // 0.5, a 1 s stall gives an unscaled delta of 1 but a deltaTime of about 0.167.
    const double clamped = std::min(unscaled, static_cast<double>(time_.maximumDeltaTime));
    time_.deltaTime = static_cast<float>(clamped * time_.timeScale);
    time_.gameTime += time_.deltaTime;

    RunStarts();
    RunStage(FrameStage::BeforeFrame);
    RunStage(FrameStage::PointerEvents);

    const float frameDelta = time_.deltaTime;
    // With a step of zero the loop condition could hold forever, so physics is skipped.
    if (time_.fixedDeltaTime > 0) {
        // Fixed time catches up with game time in whole steps and the remainder carries over. From
        // zero, a 0.05 s frame with a 0.02 step runs at 0.02 and 0.04 and leaves 0.01 for later.
        // The 1e-9 keeps rounding from delaying a step that is just due.
        while (time_.fixedTime + time_.fixedDeltaTime <= time_.gameTime + 1e-9) {
            time_.fixedTime += time_.fixedDeltaTime;
            time_.inPhysicsStep = true;
            // Code that reads deltaTime inside a physics step sees the fixed step; the frame's
            // value is restored after the loop.
            time_.deltaTime = time_.fixedDeltaTime;
            Dispatch(hookLists_[2], "physics step", [](Component* c) { c->OnPhysicsStep(); });
            RunStage(FrameStage::PhysicsStep);
            time_.inPhysicsStep = false;
        }
    }
    time_.deltaTime = frameDelta;
    RunStage(FrameStage::AfterPhysics);
    RunStage(FrameStage::Motion);

    Dispatch(hookLists_[0], "frame", [](Component* c) { c->OnFrame(); });
    RunStage(FrameStage::AfterFrameHooks);
    Dispatch(hookLists_[1], "late frame", [](Component* c) { c->OnLateFrame(); });
    RunStage(FrameStage::Cameras);
    RunStage(FrameStage::BeforeGui);
    Dispatch(hookLists_[3], "GUI pass", [](Component* c) { c->OnGui(); });
    RunStage(FrameStage::AfterGui);
    RunStage(FrameStage::EndOfFrame);
    FinishFrame();
    inFrame_ = false;

    // inFrame_ must already be false here, or Quit would only record the request again.
    if (quitRequested_) {
        quitRequested_ = false;
        Quit();
    }
}

void Runtime::RunStarts() {
    // A first-frame hook may make components live; they start in this same pass.
    // Two buffers swap so neither loses its capacity: a steady frame allocates nothing.
    while (!startQueue_.empty()) {
        startBatch_.swap(startQueue_);
        for (Component* c : startBatch_) {
            // Cleared before the checks below, so a component skipped because it is disabled can
            // be queued again by MakeLive.
            c->inStartQueue_ = false;
            if (!c->IsAlive() || c->started_ || c->liveIndex_ < 0) continue;
            // Set before the hook, so a hook that disables and re-enables its component does not
            // queue a second start. A hook that throws is not retried.
            c->started_ = true;
            SafeCall(c, "first frame", [c] { c->OnFirstFrame(); });
            // The hook may have switched the component off, in which case it joins the lists on
            // its next MakeLive.
            if (c->liveIndex_ >= 0) AddToHookLists(c);
        }
        startBatch_.clear();
    }
}

// Unlike Dispatch, the size is read again each round, so a handler added to this stage while it
// runs is called in the same pass.
void Runtime::RunStage(FrameStage stage) {
    auto& handlers = stageHandlers_[static_cast<int>(stage)];
    for (std::size_t i = 0; i < handlers.size(); ++i) handlers[i]();
}

void Runtime::AddStageHandler(FrameStage stage, std::function<void()> fn) {
    stageHandlers_[static_cast<int>(stage)].push_back(std::move(fn));
}

void Runtime::FinishFrame() {
    // Destruction hooks may ask for more deferred destruction: drain until quiet.
    while (!pendingDestroy_.empty()) {
        destroyBatch_.swap(pendingDestroy_);
        for (auto& ref : destroyBatch_) {
            // A reference may no longer resolve, for example when a parent earlier in the batch
            // took the object with it.
            if (Object* o = ref.Get()) Destroy(o, true);
        }
        destroyBatch_.clear();
    }
    CompactLive();
    CollectGarbage();
}

// Closes the gaps left by MakeNotLive, keeping order and rewriting each stored index: [A, null, B]
// becomes [A, B] and B's liveIndex_ drops from 2 to 1. It must not run during a pass over these
// lists, since it shifts elements. Holes in the hook lists arise only together with one in live_,
// so a zero count means that all five lists are dense.
void Runtime::CompactLive() {
    if (liveHoles_ == 0) return;
    std::size_t w = 0;
    for (std::size_t r = 0; r < live_.size(); ++r) {
        Component* c = live_[r];
        if (!c) continue;
        c->liveIndex_ = static_cast<int>(w);
        live_[w++] = c;
    }
    live_.resize(w);
    for (int h = 0; h < 4; ++h) {
        auto& list = hookLists_[h];
        std::size_t k = 0;
        for (std::size_t r = 0; r < list.size(); ++r) {
            Component* c = list[r];
            if (!c) continue;
            c->hookIndex_[h] = static_cast<int>(k);
            list[k++] = c;
        }
        list.resize(k);
    }
    liveHoles_ = 0;
}

void Runtime::CollectGarbage() {
    if (graveyard_.empty() && componentGraveyard_.empty()) return;
    // The queue holds raw pointers, so dead entries must leave while their memory can still be
    // read.
    startQueue_.erase(std::remove_if(startQueue_.begin(), startQueue_.end(),
                                     [](Component* c) { return !c->IsAlive(); }),
                      startQueue_.end());
    // Freeing may run destructors that touch nothing else; take the lists first.
    auto objects = std::move(graveyard_);
    auto components = std::move(componentGraveyard_);
    // A moved-from vector has no guaranteed content, so both are emptied explicitly. The memory
    // itself is freed when the locals go out of scope.
    graveyard_.clear();
    componentGraveyard_.clear();
}

// ---------------------------------------------------------------- application state

void Runtime::SetPaused(bool paused) {
    // Set before the hooks run, so IsPaused already gives the new state inside OnPause. The count
    // and null check work as in Dispatch.
    paused_ = paused;
    const std::size_t n = live_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Component* c = live_[i]) SafeCall(c, "pause", [c, paused] { c->OnPause(paused); });
}

void Runtime::SetFocused(bool focused) {
    focused_ = focused;
    const std::size_t n = live_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Component* c = live_[i]) SafeCall(c, "focus", [c, focused] { c->OnFocus(focused); });
}

void Runtime::Quit() {
    if (!running_) return;
    // Inside a frame the request is only noted, so the frame completes and OnQuit hooks run after
    // deferred destruction.
    if (inFrame_) {
        quitRequested_ = true;
        return;
    }
    const std::size_t n = live_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Component* c = live_[i]) SafeCall(c, "quit", [c] { c->OnQuit(); });
    running_ = false;
}

// ---------------------------------------------------------------- scenes

Scene* Runtime::CreateScene(const std::string& name, int buildIndex) {
    // Goes in just before the last element: [Untitled, kept] becomes [Untitled, New, kept].
    auto scene = std::make_unique<Scene>();
    scene->name_ = name;
    scene->buildIndex_ = buildIndex;
    scene->handle_ = nextSceneHandle_++;
    Scene* raw = scene.get();
    // Keep the kept scene last in the list.
    scenes_.insert(scenes_.end() - 1, std::move(scene));
    return raw;
}

void Runtime::SetActiveScene(Scene* scene) {
    if (!scene || !scene->loaded_ || scene->kept_ || scene == activeScene_) return;
    Scene* previous = activeScene_;
    // Assigned before the event is raised, so handlers that ask for the active scene get the new
    // one.
    activeScene_ = scene;
    activeSceneChanged_.Raise(previous, scene);
}

std::vector<Scene*> Runtime::LoadedScenes() const {
    std::vector<Scene*> out;
    for (const auto& s : scenes_)
        if (s->loaded_) out.push_back(s.get());
    return out;
}

Scene* Runtime::FindScene(const std::string& name) const {
    for (const auto& s : scenes_)
        if (s->loaded_ && !s->kept_ && s->name_ == name) return s.get();
    return nullptr;
}

void Runtime::UnloadScene(Scene* scene) {
    if (!scene || !scene->loaded_) return;
    if (scene->kept_) {
        Log::Error("[Runtime] UnloadScene: the scene of kept objects cannot be unloaded");
        return;
    }
    if (scene == activeScene_) {
        Scene* next = nullptr;
        // Picks the first other loaded scene in list order. The kept scene does not count, as it
        // can never be active.
        for (const auto& s : scenes_)
            if (s->loaded_ && !s->kept_ && s.get() != scene) next = next ? next : s.get();
        if (!next) {
            Log::Error("[Runtime] UnloadScene: cannot unload the only loaded scene " + scene->name_);
            return;
        }
        // Must come before the scene is marked unloaded and emptied, because AttachRoot sends
        // objects meant for an unloaded scene to the active one.
        SetActiveScene(next);
    }
    scene->loaded_ = false;
    std::vector<SceneObject*> roots = scene->roots_;
    for (SceneObject* r : roots) DestroyObjectNow(r);
    // Objects made by destruction hooks join the active scene, never this one.
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [scene](const auto& s) { return s.get() == scene; });
    // The lookup waits until the hooks have run, since they may have created scenes and shifted
    // the list. Taking ownership before the erase keeps the pointer valid for SceneUnloaded
    // handlers.
    std::unique_ptr<Scene> owned = std::move(*it);
    scenes_.erase(it);
    sceneUnloaded_.Raise(scene);
    // Scene values stay readable for holders; they are kept until the runtime ends.
    owned->roots_.clear();
    unloadedScenes_.push_back(std::move(owned));
}

void Runtime::KeepAcrossScenes(SceneObject* object) {
    if (!IsAlive(object)) return;
    if (object->ParentObject()) {
        Log::Warning("[Runtime] KeepAcrossScenes: only root objects can be kept across scene changes: " +
                         object->Name(),
                     object);
        return;
    }
    MoveToScene(object, keptScene_);
}

void Runtime::MoveToScene(SceneObject* root, Scene* scene) {
    if (!IsAlive(root) || !scene || root->ParentObject() || root->scene_ == scene) return;
    // Detach first: it finds the old list through root->scene_, which AttachRoot overwrites.
    DetachRoot(root);
    AttachRoot(root, scene);
}

SceneObject* Runtime::FindObjectByName(const std::string& name) const {
    SceneObject* found = nullptr;
    ForEachObject(false, [&](SceneObject* o) {
        if (o->Name() == name) {
            found = o;
            return false;
        }
        return true;
    });
    return found;
}

// A false from `fn` ends the whole search, not just the current tree. The loop iterates the root
// lists directly, so `fn` must not add, remove or move root objects.
void Runtime::ForEachObject(bool includeInactive, const std::function<bool(SceneObject*)>& fn) const {
    for (const auto& s : scenes_) {
        if (!s->loaded_) continue;
        for (SceneObject* r : s->roots_) {
            bool go = r->Walk(includeInactive, [&](const SceneObject* o) { return fn(const_cast<SceneObject*>(o)); });
            if (!go) return;
        }
    }
}

// ---------------------------------------------------------------- object plumbing

SceneObject* Runtime::AdoptObject(std::unique_ptr<SceneObject> object, Scene* scene) {
    SceneObject* raw = object.get();
    // Records the slot in objects_ so ReleaseObject can find it without a search.
    raw->storeIndex_ = objects_.size();
    objects_.push_back(std::move(object));
    if (!scene || !scene->loaded_) scene = activeScene_;
    AttachRoot(raw, scene);
    return raw;
}

void Runtime::AttachRoot(SceneObject* root, Scene* scene, int index) {
    if (!scene || !scene->loaded_) scene = activeScene_;
    root->scene_ = scene;
    // A negative or too large index appends. With roots [A, B], index 1 gives [A, X, B], while 2
    // or -1 gives [A, B, X]. Duplicates are not checked, so the root must be detached beforehand.
    if (index < 0 || index >= static_cast<int>(scene->roots_.size())) {
        scene->roots_.push_back(root);
    } else {
        scene->roots_.insert(scene->roots_.begin() + index, root);
    }
}

// Erases in place to preserve root order, which lookups follow. root->scene_ is left set.
void Runtime::DetachRoot(SceneObject* root) {
    Scene* scene = root->scene_;
    if (!scene) return;
    auto& roots = scene->roots_;
    auto it = std::find(roots.begin(), roots.end(), root);
    if (it != roots.end()) roots.erase(it);
}

void Runtime::CreateComponent(Component* c) {
    if (c->created_) return;
    // Marked before the hook, so creation runs at most once even if the hook leads back here.
    c->created_ = true;
    if (c->IsTransform()) return;
    SafeCall(c, "creation", [c] { c->OnCreate(); });
}

void Runtime::ActivateComponent(Component* c) {
    if (c->IsTransform() || c->enableCalled_ || c->destroying_) return;
    c->enableCalled_ = true;
    SafeCall(c, "enable", [c] { c->OnEnable(); });
    // Everything is tested again because OnEnable may have disabled or destroyed the component or
    // deactivated its object.
    if (c->enableCalled_ && c->enabled_ && c->owner_->activeInHierarchy_ && !c->destroying_) MakeLive(c);
}

void Runtime::DeactivateComponent(Component* c) {
    if (!c->enableCalled_) return;
    // Pairs each OnDisable with an earlier OnEnable and stops re-entry. The component leaves the
    // lists before its hook runs.
    c->enableCalled_ = false;
    MakeNotLive(c);
    SafeCall(c, "disable", [c] { c->OnDisable(); });
}

void Runtime::MakeLive(Component* c) {
    if (c->liveIndex_ >= 0) return;
    c->liveIndex_ = static_cast<int>(live_.size());
    live_.push_back(c);
    // Per-frame hooks begin once the first-frame hook has run.
    if (c->started_) AddToHookLists(c);
    // inStartQueue_ prevents a double entry when a component is switched off and on again before
    // its first frame.
    if (!c->started_ && !c->inStartQueue_) {
        c->inStartQueue_ = true;
        startQueue_.push_back(c);
    }
}

// Bit h of hookMask_ selects list h: 0 frame, 1 late frame, 2 physics step, 3 GUI. A mask of 5
// joins lists 0 and 2. The index check makes repeated calls harmless.
void Runtime::AddToHookLists(Component* c) {
    for (int h = 0; h < 4; ++h) {
        if (!(c->hookMask_ & (1u << h)) || c->hookIndex_[h] >= 0) continue;
        c->hookIndex_[h] = static_cast<int>(hookLists_[h].size());
        hookLists_[h].push_back(c);
    }
}

void Runtime::MakeNotLive(Component* c) {
    if (c->liveIndex_ < 0) return;
    // Blanked rather than erased, so the other stored indices and any running pass stay valid.
    // Re-enabling takes a new slot at the end.
    live_[static_cast<std::size_t>(c->liveIndex_)] = nullptr;
    c->liveIndex_ = -1;
    for (int h = 0; h < 4; ++h) {
        if (c->hookIndex_[h] < 0) continue;
        hookLists_[h][static_cast<std::size_t>(c->hookIndex_[h])] = nullptr;
        c->hookIndex_[h] = -1;
    }
    ++liveHoles_;
}

void Runtime::OnObjectActivated(SceneObject* o) {
    // The size is read each time, so components added by a hook are reached too. Each one is
    // created and enabled before the next is looked at, and the walk stops if a hook deactivates
    // or destroys the object.
    for (std::size_t i = 0; i < o->componentView_.size(); ++i) {
        Component* c = o->componentView_[i];
        if (c->destroying_) continue;
        if (!c->created_) CreateComponent(c);
        if (!o->activeInHierarchy_ || o->destroying_) return;
        if (c->enabled_) ActivateComponent(c);
    }
}

void Runtime::OnObjectDeactivated(SceneObject* o) {
    for (std::size_t i = 0; i < o->componentView_.size(); ++i) DeactivateComponent(o->componentView_[i]);
}

// A deferred request leaves the object alive until FinishFrame, and pendingDestroy_ keeps repeated
// requests from queueing it twice. Plain engine objects are marked destroyed at once, whatever
// `immediate` says.
void Runtime::Destroy(Object* object, bool immediate) {
    if (!IsAlive(object)) return;
    if (auto* o = dynamic_cast<SceneObject*>(object)) {
        if (immediate) {
            DestroyObjectNow(o);
        } else if (!o->pendingDestroy_) {
            o->pendingDestroy_ = true;
            pendingDestroy_.emplace_back(o);
        }
        return;
    }
    if (auto* c = dynamic_cast<Component*>(object)) {
        if (c->IsTransform()) {
            Log::Error("[Runtime] Destroy: a transform cannot be destroyed on its own; destroy its object", c);
            return;
        }
        if (immediate) {
            DestroyComponentNow(c);
        } else if (!c->pendingDestroy_) {
            c->pendingDestroy_ = true;
            pendingDestroy_.emplace_back(c);
        }
        return;
    }
    // Assets and other plain engine objects: nothing of the scene to unwind.
    object->MarkDestroyed();
}

void Runtime::DestroyObjectNow(SceneObject* root) {
    if (!IsAlive(root) || root->destroying_) return;
    std::vector<SceneObject*> subtree;
    root->Walk(true, [&](const SceneObject* o) {
        if (!o->destroying_) subtree.push_back(const_cast<SceneObject*>(o));
        return true;
    });
    // The whole subtree is marked before any hook runs, so a hook that destroys part of it again
    // returns early.
    for (SceneObject* o : subtree) o->destroying_ = true;

    // Every disable hook in the subtree runs before the first destruction hook.
    for (SceneObject* o : subtree)
        for (std::size_t i = 0; i < o->componentView_.size(); ++i) DeactivateComponent(o->componentView_[i]);
    for (SceneObject* o : subtree) {
        for (std::size_t i = 0; i < o->componentView_.size(); ++i) {
            Component* c = o->componentView_[i];
            if (c->destroying_) continue;
            c->destroying_ = true;
            if (c->created_ && !c->IsTransform()) SafeCall(c, "destruction", [c] { c->OnDestroy(); });
        }
    }
    // Children added by destruction hooks go with their parent.
    for (SceneObject* o : subtree)
        for (Transform* child : std::vector<Transform*>(o->transform_->children_))
            if (!child->GetSceneObject()->destroying_) DestroyObjectNow(child->GetSceneObject());

    Transform* t = root->transform_;
    // Only the top object is unlinked; its descendants go down with it still attached.
    if (t->parent_) {
        auto& siblings = t->parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), t), siblings.end());
        t->parent_ = nullptr;
        ++Transform::changes_;
    } else {
        DetachRoot(root);
    }
    // Ownership moves to the graveyard instead of being freed, since a hook of one of these
    // objects may be what asked for the destruction.
    for (SceneObject* o : subtree) {
        for (Component* c : o->componentView_) c->MarkDestroyed();
        o->MarkDestroyed();
        ReleaseObject(o);
    }
}

void Runtime::DestroyComponentNow(Component* c) {
    if (!IsAlive(c) || c->destroying_ || c->IsTransform()) return;
    c->destroying_ = true;
    DeactivateComponent(c);
    if (c->created_) SafeCall(c, "destruction", [c] { c->OnDestroy(); });
    SceneObject* o = c->owner_;
    c->MarkDestroyed();
    if (!o) return;
    // The view holds raw pointers and components_ owns them, so the component must leave both. The
    // owning pointer is parked until CollectGarbage.
    auto& view = o->componentView_;
    view.erase(std::remove(view.begin(), view.end(), c), view.end());
    auto it = std::find_if(o->components_.begin(), o->components_.end(),
                           [c](const auto& p) { return p.get() == c; });
    if (it != o->components_.end()) {
        componentGraveyard_.push_back(std::move(*it));
        o->components_.erase(it);
    }
}

void Runtime::ReleaseObject(SceneObject* o) {
    const std::size_t idx = o->storeIndex_;
    if (idx >= objects_.size() || objects_[idx].get() != o) return;
    graveyard_.push_back(std::move(objects_[idx]));
    // Fills the gap with the last object instead of shifting: releasing A from [A, B, C] leaves
    // [C, B], with C's storeIndex_ now 0. If the released object is itself last, its slot is
    // already null and must not be dereferenced.
    if (idx + 1 != objects_.size()) {
        objects_[idx] = std::move(objects_.back());
        objects_[idx]->storeIndex_ = idx;
    }
    objects_.pop_back();
}

// ---------------------------------------------------------------- Time

namespace {
// Lets the Time functions work with no runtime: getters fall back to defaults and setters do
// nothing.
Runtime::TimeState* TimeOrNull() {
    Runtime* rt = Runtime::Current();
    return rt ? &rt->TimeData() : nullptr;
}
}  // namespace

float Time::DeltaTime() { auto* t = TimeOrNull(); return t ? t->deltaTime : 0.0f; }
float Time::UnscaledDeltaTime() { auto* t = TimeOrNull(); return t ? t->unscaledDeltaTime : 0.0f; }
float Time::TimeScale() { auto* t = TimeOrNull(); return t ? t->timeScale : 1.0f; }
// Negative scales become 0. RunFrame applies the scale when it computes deltaTime, so a change
// made in a hook shows from the next frame.
void Time::SetTimeScale(float scale) { if (auto* t = TimeOrNull()) t->timeScale = scale < 0 ? 0 : scale; }
// Narrowing to float costs precision in long runs: near 131,072 s neighbouring floats are 1/64 s
// apart. Use the double version for fine spans.
float Time::GameTime() { auto* t = TimeOrNull(); return t ? static_cast<float>(t->gameTime) : 0.0f; }
double Time::GameTimeAsDouble() { auto* t = TimeOrNull(); return t ? t->gameTime : 0.0; }
float Time::UnscaledTime() { auto* t = TimeOrNull(); return t ? static_cast<float>(t->unscaledTime) : 0.0f; }
float Time::RealtimeSinceStartup() { auto* t = TimeOrNull(); return t ? static_cast<float>(t->realtime) : 0.0f; }
double Time::RealtimeSinceStartupAsDouble() { auto* t = TimeOrNull(); return t ? t->realtime : 0.0; }
int Time::FrameCount() { auto* t = TimeOrNull(); return t ? t->frameCount : 0; }
float Time::FixedDeltaTime() { auto* t = TimeOrNull(); return t ? t->fixedDeltaTime : 0.02f; }
void Time::SetFixedDeltaTime(float step) { if (auto* t = TimeOrNull()) t->fixedDeltaTime = step; }
// Subtracts in double and narrows afterwards, so a short span stays precise late in a run: 42
// minus 30 gives 12.
float Time::LevelTime() { auto* t = TimeOrNull(); return t ? static_cast<float>(t->gameTime - t->levelStartTime) : 0.0f; }
bool Time::InPhysicsStep() { auto* t = TimeOrNull(); return t && t->inPhysicsStep; }

}  // namespace Platform
