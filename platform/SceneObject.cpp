/*
 * Builds scene objects, adds components to them and carries activity changes down the hierarchy.
 * Each object keeps its own switch, activeSelf_, beside the effective state, activeInHierarchy_,
 * which RecomputeActive derives from the parent and hands on to the children. Components follow
 * that effective state: the Runtime is asked to activate or deactivate one only while its owner is
 * active in the hierarchy. Hooks run along the way may change the very objects being worked on, so
 * flags are read again after such calls.
 */
#include "platform/SceneObject.h"

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Transform.h"
#include "platform/reflection/Registry.h"
#include "platform/reflection/Value.h"

namespace Platform {

SceneObject::SceneObject(std::string name) {
    SetName(std::move(name));
    auto t = std::make_unique<Transform>();
    // The constructor does not go through AddComponent, so the owner is set by hand and the
    // transform becomes the first component. The raw pointers stay good after the move below,
    // which passes on ownership without moving the Transform itself.
    t->owner_ = this;
    transform_ = t.get();
    componentView_.push_back(t.get());
    components_.push_back(std::move(t));
}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Create(std::string name, Scene* scene) {
    Runtime& rt = Runtime::Get();
    SceneObject* o = rt.AdoptObject(std::unique_ptr<SceneObject>(new SceneObject(std::move(name))), scene);
    o->transform_->created_ = true;
    return o;
}

Scene* SceneObject::GetScene() const {
    // SetParent clears scene_ on a child, so reading it directly would give null for anything
    // below a root.
    const Transform* root = transform_->Root();
    return root->GetSceneObject()->scene_;
}

SceneObject* SceneObject::ParentObject() const {
    return transform_->Parent() ? transform_->Parent()->GetSceneObject() : nullptr;
}

SceneObject* SceneObject::FindWithTag(const std::string& tag) {
    SceneObject* found = nullptr;
    if (const Runtime* rt = Runtime::Current())
        rt->ForEachObject(false, [&](SceneObject* o) {
            if (o->CompareTag(tag)) found = o;
            return found == nullptr;
        });
    return found;
}

void SceneObject::SendMessageUpwards(const std::string& name, const Value& argument) {
    // Receivers may reparent or destroy objects: the chain and each object's components are
    // taken before any call, and whatever has died since is passed over.
    std::vector<Ref<SceneObject>> chain;
    for (SceneObject* o = this; o != nullptr; o = o->ParentObject()) chain.emplace_back(o);
    for (const Ref<SceneObject>& ref : chain) {
        SceneObject* o = ref.Get();
        // Tested when each object's turn comes, so a receiver can still shut out a parent by
        // deactivating it. An inactive starting object does not end the climb; active parents
        // above it still receive.
        if (!o || o->destroying_ || !o->activeInHierarchy_) continue;
        std::vector<Ref<Component>> components(o->componentView_.begin(), o->componentView_.end());
        for (const Ref<Component>& cref : components) {
            Component* c = cref.Get();
            if (!c || c->destroying_) continue;
            const TypeInfo* type = Registry::TypeOf(*c);
            const MethodInfo* m = type ? type->FindMethod(name) : nullptr;
            if (!m) continue;
            const bool called = m->ParameterType() ? m->Invoke(*c, argument) : m->Invoke(*c);
            if (!called)
                Log::Error("[SceneObject] SendMessageUpwards: the argument does not fit '" + name + "' on " +
                               type->Name() + " of " + o->Name(),
                           c);
        }
    }
}

bool SceneObject::IsKeptAcrossScenes() const {
    const Scene* s = GetScene();
    return s && s->IsKeptScene();
}

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("[SceneObject] SetLayer: layer " + std::to_string(layer) + " is outside 0 to 31; " + Name() +
                       " keeps layer " + std::to_string(layer_),
                   this);
        return;
    }
    layer_ = layer;
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component, unsigned hooks) {
    if (!component) return nullptr;
    component->hookMask_ = hooks;
    // On refusal the parameter still owns the component, so it is destroyed on return and the
    // caller gets null.
    if (destroying_ || !IsAlive()) {
        Log::Error("[SceneObject] AddComponent: object is being destroyed: " + Name(), this);
        return nullptr;
    }
    Component* c = component.get();
    c->owner_ = this;
    components_.push_back(std::move(component));
    componentView_.push_back(c);
    if (activeInHierarchy_) {
        Runtime& rt = Runtime::Get();
        rt.CreateComponent(c);
        // The creation hook may have destroyed or disabled the component or deactivated this
        // object, so every condition is checked afresh before activation.
        if (c->IsAlive() && c->enabled_ && activeInHierarchy_ && !c->destroying_) rt.ActivateComponent(c);
    }
    return c;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active || destroying_) return;
    activeSelf_ = active;
    const SceneObject* parent = ParentObject();
    // Under an inactive parent, SetActive(true) only records the wish: false && true stays false
    // and nothing is activated. The object comes alive later, when the parent's own change reaches
    // it.
    RecomputeActive(parent ? parent->activeInHierarchy_ : true);
}

void SceneObject::RecomputeActive(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    // Children take their state from this value, so when it stays the same the whole subtree is
    // left alone.
    if (now == activeInHierarchy_) return;
    // Written before the Runtime is called, so hooks that query the object see the new state.
    activeInHierarchy_ = now;
    Runtime& rt = Runtime::Get();
    if (now) {
        rt.OnObjectActivated(this);
    } else {
        ++deactivations_;
        rt.OnObjectDeactivated(this);
    }
    // Hooks may have flipped this object again; children follow what holds now.
    for (Transform* child : std::vector<Transform*>(transform_->Children())) {
        // The loop walks a copy because hooks can reparent children and so change the list. A
        // child that has moved elsewhere is skipped, as SetParent already recomputed it under its
        // new parent.
        if (child->Parent() == transform_) child->GetSceneObject()->RecomputeActive(activeInHierarchy_);
    }
}

// ---------------------------------------------------------------- Component

Component::~Component() = default;

Transform* Component::GetTransform() const { return owner_ ? owner_->GetTransform() : nullptr; }

const std::string& Component::Name() const {
    // The function returns a reference, so the ownerless case needs a string that outlives the
    // call.
    static const std::string empty;
    return owner_ ? owner_->Name() : empty;
}

void Component::SetName(std::string value) {
    if (owner_) owner_->SetName(std::move(value));
}

void Component::SetEnabled(bool value) {
    if (IsTransform() || enabled_ == value) return;
    enabled_ = value;
    // The flag is kept even when nothing is activated now; AddComponent, for one, reads it after
    // creation.
    if (!owner_ || !created_ || destroying_ || !owner_->ActiveInHierarchy()) return;
    Runtime& rt = Runtime::Get();
    if (value) {
        rt.ActivateComponent(this);
    } else {
        rt.DeactivateComponent(this);
    }
}

bool Component::IsActiveAndEnabled() const {
    return IsAlive() && owner_ && created_ && enabled_ && owner_->ActiveInHierarchy() && !destroying_;
}

}  // namespace Platform
