#pragma once
#include <string>
#include <type_traits>
#include <vector>

#include "platform/Object.h"

namespace Platform {

class SceneObject;
class Transform;
class Runtime;
class Collider;
class PhysicsWorld;
struct Contact;

// Base of everything placed on a scene object. Hooks are virtual; a subclass that
// overrides one calls its base's.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject* GetSceneObject() const { return owner_; }
    Transform* GetTransform() const;

    // The object's name: a component has none of its own.
    const std::string& Name() const override;
    void SetName(std::string value) override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // Enabled, on an object active in the hierarchy, and created.
    bool IsActiveAndEnabled() const;
    // Its creation hook has run.
    bool IsCreated() const { return created_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponents() const;

    // Transform is a component that cannot be disabled or removed on its own.
    virtual bool IsTransform() const { return false; }

    // The per-frame hooks a type overrides, so the frame loop visits only those. A hook that
    // cannot be seen from here (overridden as protected or private) counts as overridden.
    enum Hook : unsigned { kFrameHook = 1, kLateFrameHook = 2, kPhysicsHook = 4, kGuiHook = 8, kAllHooks = 15 };
    template <class T>
    static constexpr unsigned HooksOf() {
        unsigned mask = kAllHooks;
        if constexpr (requires { &T::OnFrame; })
            if constexpr (std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>) mask &= ~kFrameHook;
        if constexpr (requires { &T::OnLateFrame; })
            if constexpr (std::is_same_v<decltype(&T::OnLateFrame), void (Component::*)()>) mask &= ~kLateFrameHook;
        if constexpr (requires { &T::OnPhysicsStep; })
            if constexpr (std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>) mask &= ~kPhysicsHook;
        if constexpr (requires { &T::OnGui; })
            if constexpr (std::is_same_v<decltype(&T::OnGui), void (Component::*)()>) mask &= ~kGuiHook;
        return mask;
    }

protected:
    // Creation: runs inside add-component or instantiation; deferred for an inactive object
    // until its first activation.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    // Once, before the component's first frame hook.
    virtual void OnFirstFrame() {}
    virtual void OnFrame() {}
    virtual void OnLateFrame() {}
    virtual void OnPhysicsStep() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnPause(bool paused) { (void)paused; }
    virtual void OnFocus(bool focused) { (void)focused; }
    virtual void OnQuit() {}
    virtual void OnGui() {}
    // On every component of an object whose parent changes: before the move, and after it (the
    // world placement already kept when asked), before any activation hook the move causes.
    virtual void OnParentChanging() {}
    virtual void OnParentChanged(bool worldPositionStays) { (void)worldPositionStays; }
    // Overlaps where at least one side is a trigger. `other` is null when the other collider
    // was destroyed before the end could be told.
    virtual void OnTriggerBegin(Collider* other) { (void)other; }
    virtual void OnTriggerContinue(Collider* other) { (void)other; }
    virtual void OnTriggerEnd(Collider* other) { (void)other; }
    // Touches between solid colliders where at least one side has a dynamic body.
    virtual void OnContactBegin(const Contact& contact) { (void)contact; }
    virtual void OnContactContinue(const Contact& contact) { (void)contact; }
    virtual void OnContactEnd(const Contact& contact) { (void)contact; }

private:
    friend class SceneObject;
    friend class Runtime;
    friend class PhysicsWorld;
    friend class Transform;

    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool destroying_ = false;
    bool pendingDestroy_ = false;
    bool inStartQueue_ = false;
    bool enableCalled_ = false;
    int liveIndex_ = -1;          // in the list of all live components
    int hookIndex_[4] = {-1, -1, -1, -1};  // in the per-hook lists
    unsigned hookMask_ = kAllHooks;
};

}  // namespace Platform
