#pragma once
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"

namespace Platform {

// Where the runtime's seconds come from: the wall clock in the program, a manual one in tests.
class IClock {
public:
    virtual ~IClock() = default;
    virtual double Now() const = 0;
};

class ManualClock final : public IClock {
public:
    double Now() const override { return now_; }
    void Advance(double seconds) { now_ += seconds; }
    void Set(double seconds) { now_ = seconds; }

private:
    double now_ = 0.0;
};

// Monotonic, and it keeps counting while the device sleeps, so spans read from it cover a sleep.
class SystemClock final : public IClock {
public:
    SystemClock() : start_(BootSeconds()) {}
    double Now() const override { return BootSeconds() - start_; }

private:
    static double BootSeconds();
    double start_;
};

// Points in the frame where platform services hook in (routines, delayed calls, loads).
enum class FrameStage {
    BeforeFrame,     // after first-frame hooks, before physics
    AfterPhysics,    // after the physics steps
    AfterFrameHooks, // waits that are due
    EndOfFrame,      // after the GUI pass, before deferred destruction
    BeforeGui,       // after the late-frame hooks, just before the GUI pass
    AfterGui,        // just after the GUI pass
    Motion,          // after AfterPhysics, before the frame hooks: tweens, clip players, animators
    PhysicsStep,     // inside each fixed step, after the components' physics-step hooks
    PointerEvents,   // right after BeforeFrame (input sampled), before physics: UI pointer events
    Cameras,         // right after the late-frame hooks, before BeforeGui: camera poses for the frame
};

// Owns all platform state and runs frames deterministically:
// first-frame hooks, physics steps at the fixed step, frame hooks, due waits,
// late-frame hooks, the GUI pass, end of frame (deferred destruction).
class Runtime {
public:
    // A runtime with a manual clock unless one is given; it becomes the current runtime
    // until it is destroyed.
    explicit Runtime(std::unique_ptr<IClock> clock = nullptr);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime* Current();
    static Runtime& Get();  // misuse to call without one

    // Advances a manual clock by `seconds` and runs one frame.
    void Step(double seconds);
    // Runs `frames` frames of `seconds` each.
    void StepFrames(int frames, double seconds);
    // Runs one frame at whatever the clock says now.
    void RunFrame();
    ManualClock* GetManualClock() const { return manualClock_; }
    // Real seconds since start-up read from the clock now; the frame's own value, taken at its
    // start, is Time::RealtimeSinceStartup.
    double RealtimeNow() const { return clock_->Now(); }

    // Application state, delivered to every live component.
    void SetPaused(bool paused);
    void SetFocused(bool focused);
    bool IsPaused() const { return paused_; }
    bool IsFocused() const { return focused_; }
    // Ends the loop after the current frame (at once when called between frames).
    void Quit();
    bool IsQuitting() const { return quitRequested_; }
    bool IsRunning() const { return running_; }
    // Playing as opposed to being edited; tests and the program both play.
    bool IsPlaying() const { return playing_; }
    void SetPlaying(bool playing) { playing_ = playing; }

    // Scenes.
    Scene* ActiveScene() const { return activeScene_; }
    void SetActiveScene(Scene* scene);
    Scene* KeptScene() const { return keptScene_; }
    // Where loaded templates and other asset objects live: never listed with the loaded scenes,
    // never searched by lookups, and its objects never run.
    Scene* AssetScene() const { return assetScene_.get(); }
    Scene* CreateScene(const std::string& name, int buildIndex = -1);
    // Destroys every object of the scene at once and removes it.
    void UnloadScene(Scene* scene);
    std::vector<Scene*> LoadedScenes() const;  // the kept scene last
    Scene* FindScene(const std::string& name) const;
    Event<Scene*, Scene*>& ActiveSceneChanged() { return activeSceneChanged_; }
    Event<Scene*>& SceneUnloaded() { return sceneUnloaded_; }

    // Keeps a root object across scene changes; a non-root object is left as it is with a warning.
    void KeepAcrossScenes(SceneObject* object);
    void MoveToScene(SceneObject* root, Scene* scene);

    // Destruction: at the end of the frame by default, or at once.
    void Destroy(Object* object, bool immediate = false);
    void DestroyImmediate(Object* object) { Destroy(object, true); }

    // Lookups across the loaded scenes, hierarchy order.
    template <class T>
    T* FindFirstObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        ForEachObject(includeInactive, [&](SceneObject* o) {
            for (Component* c : o->Components()) {
                if (!includeInactive && !c->Enabled() && !c->IsTransform()) continue;
                if (T* t = dynamic_cast<T*>(c)) {
                    found = t;
                    return false;
                }
            }
            return true;
        });
        return found;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        FindObjectsOfType(out, includeInactive);
        return out;
    }
    // Into `out`, cleared first: a caller that keeps it between frames allocates nothing.
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        out.clear();
        ForEachObject(includeInactive, [&out](SceneObject* o) {
            for (Component* c : o->Components())
                if (!c->destroying_)
                    if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
            return true;
        });
    }
    SceneObject* FindObjectByName(const std::string& name) const;
    // Visits every object of every loaded scene in hierarchy order; `fn` returns false to stop.
    void ForEachObject(bool includeInactive, const std::function<bool(SceneObject*)>& fn) const;
    std::size_t LiveObjectCount() const { return objects_.size(); }

    // Frame stages for platform services.
    void AddStageHandler(FrameStage stage, std::function<void()> fn);

    // A per-runtime service, made on first use as T(Runtime&) and destroyed after every
    // object (destruction hooks may still use it).
    template <class T>
    T& Service() {
        auto it = services_.find(std::type_index(typeid(T)));
        if (it != services_.end()) return *static_cast<T*>(it->second.get());
        auto* made = new T(*this);
        services_.emplace(std::type_index(typeid(T)), ServicePtr(made, [](void* p) { delete static_cast<T*>(p); }));
        return *made;
    }

    // The service when it has been made, else none.
    template <class T>
    T* FindService() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it != services_.end() ? static_cast<T*>(it->second.get()) : nullptr;
    }

    // Frame time (read through Time).
    struct TimeState {
        float deltaTime = 0, unscaledDeltaTime = 0, timeScale = 1, fixedDeltaTime = 0.02f;
        float maximumDeltaTime = 1.0f / 3.0f;
        double gameTime = 0, unscaledTime = 0, fixedTime = 0, realtime = 0;
        int frameCount = 0;
        bool inPhysicsStep = false;
        // Game time when the last scene was loaded single.
        double levelStartTime = 0;
    };
    TimeState& TimeData() { return time_; }
    const TimeState& TimeData() const { return time_; }

    // Runs a hook, containing any exception so one failing component costs its call only.
    template <class F>
    void SafeCall(const Object* context, const char* hook, F&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            ReportHookFailure(context, hook, e.what());
        } catch (...) {
            ReportHookFailure(context, hook, "unknown exception");
        }
    }

private:
    friend class SceneObject;
    friend class Component;
    friend class Transform;

    // Object model plumbing.
    SceneObject* AdoptObject(std::unique_ptr<SceneObject> object, Scene* scene);
    void AttachRoot(SceneObject* root, Scene* scene, int index = -1);
    void DetachRoot(SceneObject* root);
    void CreateComponent(Component* c);
    void ActivateComponent(Component* c);
    void DeactivateComponent(Component* c);
    void MakeLive(Component* c);
    void MakeNotLive(Component* c);
    void AddToHookLists(Component* c);
    void OnObjectActivated(SceneObject* o);
    void OnObjectDeactivated(SceneObject* o);
    void DestroyObjectNow(SceneObject* o);
    void DestroyComponentNow(Component* c);
    void ReleaseObject(SceneObject* o);
    void ReportHookFailure(const Object* context, const char* hook, const char* what);

    void RunStarts();
    void RunStage(FrameStage stage);
    void FinishFrame();
    void CompactLive();
    void CollectGarbage();
    template <class F>
    void Dispatch(std::vector<Component*>& list, const char* hook, F&& fn);

    using ServicePtr = std::unique_ptr<void, void (*)(void*)>;
    std::unordered_map<std::type_index, ServicePtr> services_;
    std::unique_ptr<IClock> clock_;
    ManualClock* manualClock_ = nullptr;
    Runtime* previous_ = nullptr;

    std::vector<std::unique_ptr<Scene>> scenes_;
    std::vector<std::unique_ptr<Scene>> unloadedScenes_;
    Scene* activeScene_ = nullptr;
    Scene* keptScene_ = nullptr;
    std::unique_ptr<Scene> assetScene_;
    int nextSceneHandle_ = 1;

    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<std::unique_ptr<SceneObject>> graveyard_;
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    std::vector<Component*> live_;        // every live component, for application events
    std::vector<Component*> hookLists_[4];  // live components by the per-frame hook they override
    std::size_t liveHoles_ = 0;
    std::vector<Component*> startQueue_, startBatch_;
    std::vector<Ref<Object>> pendingDestroy_, destroyBatch_;
    // A deque, so a handler that adds another while it runs is not moved under its own feet.
    std::deque<std::function<void()>> stageHandlers_[10];

    Event<Scene*, Scene*> activeSceneChanged_;
    Event<Scene*> sceneUnloaded_;

    TimeState time_;
    double lastClock_ = 0.0;
    bool inFrame_ = false;
    bool paused_ = false;
    bool focused_ = true;
    bool quitRequested_ = false;
    bool running_ = true;
    bool playing_ = true;
    bool shuttingDown_ = false;
};

}  // namespace Platform
