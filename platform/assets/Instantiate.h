#pragma once
#include <type_traits>

#include "platform/Component.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Platform {

class SceneObject;
class Transform;

// Copies an object (a template or a live one) with everything below it. The copy's root is
// named after the original with "(Clone)" appended and joins the active scene, or `parent`.
// Every registered field of every component is copied; references that point inside the
// copied hierarchy point to the copies, references outside stay as they are. Components of
// unregistered types are left out with an error.
//
// The creation and enable hooks of the copies run inside the call, in hierarchy order, once
// every field is in place, when the copy is active in the hierarchy; an inactive copy runs
// them when first activated.
//
// Placement: under `parent` the copy keeps the original's local placement, or its world
// placement with `instantiateInWorldSpace`; without a parent it takes the original's world
// position and rotation.
SceneObject* Instantiate(const SceneObject* original, Transform* parent = nullptr,
                         bool instantiateInWorldSpace = false);
// At a world position and rotation, optionally under a parent.
SceneObject* Instantiate(const SceneObject* original, const Vector3& position, const Quaternion& rotation,
                         Transform* parent = nullptr);

// Copies the object holding `original` and returns the copy's counterpart of it.
Component* InstantiateComponent(const Component* original, Transform* parent = nullptr,
                                bool instantiateInWorldSpace = false);

template <class T>
    requires std::is_base_of_v<Component, T>
T* Instantiate(const T* original, Transform* parent = nullptr, bool instantiateInWorldSpace = false) {
    return dynamic_cast<T*>(InstantiateComponent(original, parent, instantiateInWorldSpace));
}

}  // namespace Platform
