#pragma once
// Scene family: helpers on scene objects and the small behaviours that scenes put on them.
// The scene-object family of Extensions: scene objects, components, transforms, cameras,
// rectangles, bounds, colours, triangle lists, and timed calls on components.
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/Resources.h"
#include "platform/math/Bounds.h"
#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/reflection/Registry.h"

namespace Platform {
class Camera;
class RectTransform;
}  // namespace Platform

namespace Extensions {

using DInvokedFunction = std::function<void()>;

// ---- Scene objects and components ----

// "/Root/Child": the separator before every name from the root down.
std::string GetFullName(const Platform::SceneObject& gob, char separator = '/');
std::string GetFullName(const Platform::Component& bhv, char separator = '/');

// The object's T; when it has none, adds one and hands it to onNewComponent first.
template <class T>
T* EnsureComponent(Platform::SceneObject& obj, const std::function<void(T*)>& onNewComponent = nullptr) {
    if (T* existing = obj.GetComponent<T>()) return existing;
    T* added = obj.AddComponent<T>();
    if (added && onNewComponent) onNewComponent(added);
    return added;
}
template <class T>
T* EnsureComponent(Platform::Component& bhv, const std::function<void(T*)>& onNewComponent = nullptr) {
    return EnsureComponent<T>(*bhv.GetSceneObject(), onNewComponent);
}

// A copy of the template and the copy's T. Without a T the copy stays in the scene, an error
// is logged and the result is none.
template <class T>
T* Instantiate(const Platform::SceneObject* templateObject) {
    Platform::SceneObject* clone = Platform::Instantiate(templateObject);
    if (!clone) return nullptr;
    T* component = clone->GetComponent<T>();
    if (!component)
        Platform::Log::Error("Object \"" + clone->Name() + "\" does not have component \"" +
                                 Platform::Registry::TypeOf<T>().FullName() + "\" attached",
                             clone);
    return component;
}
// The same with the template of that name among the resources; none, logged, when there is none.
template <class T>
T* Instantiate(std::string_view templateName) {
    const Platform::SceneObject* templateObject = Platform::Resources::LoadTemplate(templateName);
    if (!templateObject) {
        Platform::Log::Error("Couldn't load prefab \"" + std::string(templateName) + "\" from resources");
        return nullptr;
    }
    return Instantiate<T>(templateObject);
}

// Destroys the object (at the end of the frame while playing, else at once) and empties the
// reference; then does the same with a new empty object.
void hardDestroySceneObject(Platform::SceneObject*& objectToDestroy);
void hardDestroySceneObject(Platform::Ref<Platform::SceneObject>& objectToDestroy);

// The object and everything below it, inactive objects included.
void SetLayerRecursively(Platform::SceneObject& targ, int layer);
void SetTagRecursively(Platform::SceneObject& targ, const std::string& tag);

// A direct child by name (a name holding '/' is a relative path), else the first hit of the
// same search in each child, depth first; none when nothing matches.
Platform::Transform* FindChildDeep(const Platform::Transform& targ, const std::string& name);

// The bounds of the meshes of every mesh filter at or below the object on an active object,
// in the object's own space; always holds the object's origin.
Platform::Bounds GetLocalMeshBounds(const Platform::SceneObject& targ);

// Draws the object's meshes for the current frame as if the object stood at `matrix`. A
// camera of none draws for every camera; layer -1 keeps each renderer's object layer. A
// submesh without a material at its index is skipped. A missing object throws.
void Draw(const Platform::SceneObject* targ, const Platform::Matrix4x4& matrix, Platform::Camera* camera = nullptr,
          int layer = -1);
void Draw(const Platform::SceneObject* targ, const Platform::Transform& transform, Platform::Camera* camera = nullptr,
          int layer = -1);
void Draw(const Platform::SceneObject* targ, const Platform::Vector3& position, const Platform::Quaternion& rotation,
          const Platform::Vector3& scale, Platform::Camera* camera = nullptr, int layer = -1);

// ---- Transforms, vectors and meshes ----

// The local rotation applied to (local position + p scaled by the local scale).
Platform::Vector3 LocalTransformPoint(const Platform::Transform& t, const Platform::Vector3& p);
Platform::Vector3 LocalTransformVector(const Platform::Transform& t, const Platform::Vector3& v);
Platform::Vector3 LocalTransformDirection(const Platform::Transform& t, const Platform::Vector3& d);

Platform::Vector2 Divide(const Platform::Vector2& targ, const Platform::Vector2& other);
Platform::Vector2 Multiply(const Platform::Vector2& targ, const Platform::Vector2& other);

float SqrMagnitudeXZ(const Platform::Vector3& targ);
float MagnitudeXZ(const Platform::Vector3& targ);

// Each angle (degrees) into -180 (included) to 180 (excluded).
Platform::Vector3 WrapAngles(const Platform::Vector3& v);
Platform::Vector3 TransformExtents(const Platform::Matrix4x4& m, const Platform::Vector3& extents);
Platform::Bounds TransformBounds(const Platform::Matrix4x4& m, const Platform::Bounds& bounds);

// (+,+,+), (-,+,+), (-,-,+), (+,-,+), (+,-,-), (+,+,-), (-,+,-), (-,-,-).
void ForEachCorner(const Platform::Bounds& bounds, const std::function<void(const Platform::Vector3&)>& action);
// Each whole triple: (triangle number, three vertex indices). A trailing part is ignored.
void ForEachTriangle(std::span<const int> triangles, const std::function<void(int, int, int, int)>& action);
// The first triangle that matches, or -1.
int FindTriangle(std::span<const int> triangles, const std::function<bool(int, int, int, int)>& match);

// ---- Rectangles and colours ----

Platform::Rect Translate(const Platform::Rect& target, float x, float y);
Platform::Rect Translate(const Platform::Rect& target, const Platform::Vector2& offset);
Platform::Rect Combine(const Platform::Rect& thisRect, const Platform::Rect& otherRect);
// The rectangle spanned by the four world corners, in screen pixels through the camera of the
// nearest canvas when that canvas renders in front of a camera. isZeroBottom has no effect.
Platform::Rect GetScreenSpaceRect(const Platform::RectTransform& rt, bool isZeroBottom = false);
// "#RRGGBB"; each channel is clamped to 0..255 after scaling, alpha is ignored.
std::string ToRGBHash(const Platform::Color& color);

// ---- Camera tests ----

// Spelling kept from the library's callers.
bool IsPointInFrustrum(const Platform::Camera& targ, const Platform::Vector3& point, float normBorder = 0.0f);
bool IsInView(const Platform::Camera& targ, const Platform::Vector3& worldPoint, float normPadding = 0.0f);
bool AreBoundsInView(const Platform::Camera& targ, const Platform::Bounds& bounds);
// Bounds included, depth not tested; false without a camera.
bool IsOnScreen(const Platform::Vector3& worldPos, const Platform::Camera* camera);
Platform::Bounds WorldToScreenBounds(const Platform::Camera& cam, const Platform::Bounds& bounds);
bool IsInfrontOf(const Platform::Transform& targ, const Platform::Transform& other, float distanceOffset = 0.0f);

// ---- Timed calls ----
// The by-name calls take the name of a method registered for the component's type in the
// field registry; only the name travels, so CancelInvoke of that name cancels them.

void Invoke(Platform::Component& mb, std::string_view method, float time);
void InvokeRepeating(Platform::Component& mb, std::string_view method, float time, float repeatRate);
void InvokeRepeating(Platform::Component& mb, std::string_view method, float interval);
void CancelInvoke(Platform::Component& mb, std::string_view method);

// Calls `method` once `time` real seconds have passed (at once for 0 or less), whatever the
// time scale; it never comes when the component's object is deactivated or destroyed first.
Platform::RoutineHandle Invoke_TimeScaleIndependent(Platform::Component& mb, DInvokedFunction method, float time);
// Calls `method` `frames` frames later (at once for 0 or less), under the same condition.
Platform::RoutineHandle Invoke_AfterFrames(Platform::Component& mb, DInvokedFunction method, int frames);

Platform::Routine _Invoke_TimeScaleIndependent(DInvokedFunction method, float time);
Platform::Routine _Invoke_AfterFrames(DInvokedFunction method, int frames);

}  // namespace Extensions
