#pragma once
// Seams of the library: component singletons and facades, the frame-update hub, jobs, action
// queues and the small handles the other families hang together by.
#include <string>

#include "core/seams/TypeNames.h"
#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Reset.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"

namespace VeltoEngine::Detail {
// Instantiates the resource template of that name; none when there is no such template.
Platform::SceneObject* InstantiateSingletonTemplate(const std::string& resourceName);
}  // namespace VeltoEngine::Detail

// Base of a component that exists once per type. T is the concrete type deriving from it;
// every T has its own static state.
template <class T>
class VeltoMonoSingleton : public Platform::Component {
public:
    // The instance, found or made on demand; none once the type is gone for good.
    static T* _pInstance();
    // An instance is registered and alive; never looks for or makes one.
    static bool _pExists() { return State()._instance.Get() != nullptr; }
    static bool _pIsInitialised() { return _pExists() && State()._hasBeenInitialised; }

    // Editor settings; a subclass changes the defaults in its constructor.
    bool _dontDestroyOnLoad = true;
    bool _isAutoInitialise = true;
    bool _allowBeingDestroyed = false;

protected:
    VeltoMonoSingleton() = default;

    // Runs the subclass set-up; callers decide whether it ran before.
    void Initialise() {
        OnInitialise();
        State()._hasBeenInitialised = true;
    }

    virtual void OnInitialise() {}
    // Asked on the registered instance when another copy is created; true means handled.
    virtual bool OnResolveSingletonConflict(T* newInstance) {
        (void)newInstance;
        return false;
    }

    void OnCreate() override;
    void OnDestroy() override;

private:
    struct StaticState {
        Platform::Ref<T> _instance;
        bool _hasBeenInitialised = false;
        bool _hasBeenFinalDestroyed = false;
    };
    static StaticState& State() {
        static StaticState state;
        static const bool registered = Platform::ResetRegistry::Add([] { state = StaticState{}; });
        (void)registered;
        return state;
    }
    T* Self() { return static_cast<T*>(this); }
};

template <class T>
T* VeltoMonoSingleton<T>::_pInstance() {
    StaticState& s = State();
    if (s._hasBeenFinalDestroyed) return nullptr;
    if (T* existing = s._instance.Get()) return existing;

    Platform::Runtime* rt = Platform::Runtime::Current();
    if (rt == nullptr) return nullptr;  // nothing to look in or create on

    if (T* found = rt->template FindFirstObjectOfType<T>()) s._instance.Reset(found);

    if (!s._instance) {
        // The copy's creation hook registers it; registering here covers an inactive template.
        if (Platform::SceneObject* copy =
                VeltoEngine::Detail::InstantiateSingletonTemplate(VeltoEngine::Detail::ShortTypeName<T>())) {
            if (!s._instance && !s._hasBeenFinalDestroyed)
                if (T* c = copy->GetComponent<T>()) s._instance.Reset(c);
        }
    }

    if (!s._instance && !s._hasBeenFinalDestroyed) {
        Platform::SceneObject* made = Platform::SceneObject::Create(VeltoEngine::Detail::FullTypeName<T>());
        T* c = made->AddComponent<T>();
        // An inactive scene defers the creation hook; the instance is still this one.
        if (!s._instance && Platform::IsAlive(c)) s._instance.Reset(c);
    }

    T* inst = s._instance.Get();
    if (inst != nullptr && !s._hasBeenInitialised) {
        auto* base = static_cast<VeltoMonoSingleton<T>*>(inst);
        if (base->_isAutoInitialise) {
            base->Initialise();
        } else {
            Platform::Log::Error(
                VeltoEngine::Detail::FullTypeName<T>() + " was not initialised before it's instance was accessed!", inst);
        }
    }
    return s._instance.Get();
}

template <class T>
void VeltoMonoSingleton<T>::OnCreate() {
    Platform::Component::OnCreate();
    // Before the conflict test, so a newcomer that loses is marked too.
    if (_dontDestroyOnLoad) Platform::Runtime::Get().KeepAcrossScenes(GetSceneObject());

    StaticState& s = State();
    T* registered = s._instance.Get();
    if (registered == nullptr) {
        // After the latch the type is gone: a late copy stays unregistered and its object is left alone.
        if (s._hasBeenFinalDestroyed) return;
        s._instance.Reset(Self());
        if (_isAutoInitialise && !s._hasBeenInitialised) Initialise();
        return;
    }
    if (registered == Self()) return;  // the lookup found it before this hook ran

    auto* owner = static_cast<VeltoMonoSingleton<T>*>(registered);
    if (!owner->OnResolveSingletonConflict(Self())) Platform::Runtime::Get().Destroy(GetSceneObject(), true);
}

template <class T>
void VeltoMonoSingleton<T>::OnDestroy() {
    StaticState& s = State();
    if (s._instance.Get() == Self()) {
        s._instance.Reset();
        s._hasBeenFinalDestroyed = !_allowBeingDestroyed;
        s._hasBeenInitialised = false;
    }
    Platform::Component::OnDestroy();
}
