#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"

namespace Platform {

class Scene;
class Transform;
class Value;

// An object in a scene: a name, tag, layer, activity, one transform and ordered components.
class SceneObject final : public Object {
public:
    // Makes an object in the active scene (or the given one); its transform comes with it.
    static SceneObject* Create(std::string name = "New Object", Scene* scene = nullptr);
    ~SceneObject() override;

    std::string TypeName() const override { return "SceneObject"; }

    Transform* GetTransform() const { return transform_; }
    Scene* GetScene() const;

    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }
    // The first active object with the tag in the loaded scenes, in hierarchy order; none
    // when no object carries it.
    static SceneObject* FindWithTag(const std::string& tag);
    int Layer() const { return layer_; }
    // 0 to 31; anything else is refused with an error and the object keeps its layer.
    void SetLayer(int layer);

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        return static_cast<T*>(AddComponent(std::unique_ptr<Component>(new T(std::forward<A>(args)...)),
                                            Component::HooksOf<T>()));
    }
    // Takes ownership; runs the creation hook at once when the object is active. `hooks` says
    // which per-frame hooks the component's type overrides (Component::HooksOf<T>()).
    Component* AddComponent(std::unique_ptr<Component> component, unsigned hooks = Component::kAllHooks);

    const std::vector<Component*>& Components() const { return componentView_; }

    template <class T>
    T* GetComponent() const {
        for (Component* c : componentView_)
            if (!c->destroying_)
                if (T* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    // The first component of type T that `accept` takes, with no list built.
    template <class T, class F>
    T* FindComponent(F&& accept) const {
        for (Component* c : componentView_)
            if (!c->destroying_)
                if (T* t = dynamic_cast<T*>(c); t && accept(*t)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (Component* c : componentView_)
            if (!c->destroying_)
                if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }
    // Self first, then descendants in hierarchy order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        Walk(includeInactive, [&](const SceneObject* o) {
            found = o->GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        Walk(includeInactive, [&](const SceneObject* o) {
            for (T* t : o->GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    // Self first, then each parent up to the root.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const SceneObject* o = this; o != nullptr; o = o->ParentObject()) {
            if (!includeInactive && !o->activeInHierarchy_) continue;
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }

    SceneObject* ParentObject() const;
    // Calls the method registered under `name` on every component of this object, then of each
    // parent up to the root (inactive objects are passed over). A method without an argument
    // is called without it; one whose argument does not fit is logged. Nothing needs to receive.
    void SendMessageUpwards(const std::string& name, const Value& argument);
    // Grows each time the object leaves the active hierarchy, so waits can tell it happened.
    unsigned DeactivationCount() const { return deactivations_; }
    bool IsKeptAcrossScenes() const;

    // Depth-first pre-order over self and descendants; `fn` returns false to stop.
    template <class F>
    bool Walk(bool includeInactive, F&& fn) const {
        if (!includeInactive && !activeInHierarchy_) return true;
        if (!fn(this)) return false;
        return WalkChildren(includeInactive, fn);
    }

private:
    friend class Runtime;
    friend class Transform;
    friend class Component;
    explicit SceneObject(std::string name);

    template <class F>
    bool WalkChildren(bool includeInactive, F& fn) const;
    void RecomputeActive(bool parentActive);

    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<Component*> componentView_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    bool pendingDestroy_ = false;
    Scene* scene_ = nullptr;  // meaningful on roots; children belong to their root's scene
    std::size_t storeIndex_ = 0;
    unsigned deactivations_ = 0;
};

}  // namespace Platform

#include "platform/Transform.h"

namespace Platform {

template <class F>
bool SceneObject::WalkChildren(bool includeInactive, F& fn) const {
    for (Transform* child : transform_->Children()) {
        if (!child->GetSceneObject()->Walk(includeInactive, fn)) return false;
    }
    return true;
}

template <class T>
T* Component::GetComponent() const {
    return owner_ ? owner_->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_ ? owner_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return owner_ ? owner_->GetComponentInParent<T>(includeInactive) : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return owner_ ? owner_->GetComponents<T>() : std::vector<T*>{};
}

}  // namespace Platform
