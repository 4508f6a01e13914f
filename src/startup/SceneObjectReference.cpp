/*
 * Maps names to live references so that other code can reach a scene object or component by name.
 * Creation works out the reference's type and then registers it; destruction takes the entry out
 * again. The first live reference under a name keeps it, and a later one is refused with an error.
 * The map is shared by all references and emptied by a reset.
 */
#include "startup/SceneObjectReference.h"

#include <map>

#include "platform/Log.h"
#include "platform/Reset.h"
#include "platform/reflection/Value.h"

namespace {
std::map<std::string, Platform::Ref<SceneObjectReference>>& References() {
    static std::map<std::string, Platform::Ref<SceneObjectReference>> dict;
    static const bool registered = Platform::ResetRegistry::Add([] { dict.clear(); });
    (void)registered;
    return dict;
}
}  // namespace

std::string SceneObjectReference::_pName() const {
    if (!_nameOverride.empty()) return _nameOverride;
    return GetSceneObject() != nullptr ? GetSceneObject()->Name() : std::string();
}

SceneObjectReference* SceneObjectReference::Find(const std::string& name) {
    if (name.empty()) return nullptr;
    auto& dict = References();
    auto it = dict.find(name);
    // An entry can outlive its reference, in which case Get returns null just as for an unknown
    // name.
    return it == dict.end() ? nullptr : it->second.Get();
}

Platform::SceneObject* SceneObjectReference::FindSceneObject(const std::string& name) {
    SceneObjectReference* ref = Find(name);
    return ref != nullptr ? ref->GetSceneObject() : nullptr;
}

void SceneObjectReference::RegisterReference(SceneObjectReference* ref) {
    if (!Platform::IsAlive(ref)) return;
    const std::string name = ref->_pName();
    auto& dict = References();
    auto it = dict.find(name);
    // An entry whose reference is gone counts as free and is overwritten below. Registering the
    // same live reference again does nothing and logs nothing.
    if (it != dict.end() && it->second) {
        if (it->second.Get() != ref)
            Platform::Log::Error(std::string(LOG_TAG) + "Already registered reference named '" + name + "'", ref);
        return;
    }
    dict[name] = ref;
}

void SceneObjectReference::UnregisterReference(SceneObjectReference* ref) {
    if (ref == nullptr) return;
    // The entry is looked up by the present name, so the name must still be the one used at
    // registration.
    const std::string name = ref->_pName();
    auto& dict = References();
    auto it = dict.find(name);
    if (it == dict.end()) {
        Platform::Log::Warning(std::string(LOG_TAG) + "Reference named '" + name + "' not registered", ref);
        return;
    }
    // A refused duplicate must not take the live original's entry with it.
    if (it->second.Raw() == ref || !it->second) dict.erase(it);
}

bool SceneObjectReference::DoesReferenceMatchType(const SceneObjectReference* ref, const Platform::TypeInfo& type) {
    // Accepts derived types: a reference whose type derives from the one asked for passes here but
    // fails the exact match below.
    return ref != nullptr && ref->_type != nullptr && ref->_type->IsSameOrDerivedFrom(type);
}

bool SceneObjectReference::DoesReferenceExactlyMatchType(const SceneObjectReference* ref,
                                                         const Platform::TypeInfo& type) {
    return ref != nullptr && ref->_type == &type;
}

void SceneObjectReference::SetType() {
    // The assigned component decides the type, and the scene object is used only when there is
    // none. The result is stored, so a later change of _component shows only after another call.
    if (Platform::Component* c = _component.Get()) {
        _type = Platform::Value::OfObject(c).Type();
    } else if (Platform::SceneObject* o = GetSceneObject()) {
        _type = Platform::Value::OfObject(o).Type();
    } else {
        _type = nullptr;
    }
}

void SceneObjectReference::OnCreate() {
    Platform::Component::OnCreate();
    SetType();
    RegisterReference(this);
}

void SceneObjectReference::OnDestroy() {
    UnregisterReference(this);
    Platform::Component::OnDestroy();
}
