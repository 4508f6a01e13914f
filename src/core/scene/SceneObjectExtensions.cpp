/*
 * Gathers free functions that work on scene objects, transforms, meshes, rectangles, cameras and
 * timed calls. They keep no state between calls and work from their arguments and the engine's
 * current state. The bounds and drawing functions first bring child meshes into the target
 * object's own space, so the target's place in the world drops out. The delayed calls that take a
 * function start one of the two coroutines at the end, which wait frame by frame before calling
 * it.
 */
#include "core/scene/SceneObjectExtensions.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "core/math/MathHelper.h"
#include "platform/DelayedCalls.h"
#include "platform/Runtime.h"
#include "platform/Time.h"
#include "platform/device/Device.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/MeshFilter.h"
#include "platform/graphics/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

using Platform::Bounds;
using Platform::Camera;
using Platform::Component;
using Platform::Matrix4x4;
using Platform::Quaternion;
using Platform::Rect;
using Platform::SceneObject;
using Platform::Transform;
using Platform::Vector2;
using Platform::Vector3;

namespace Extensions {

// ---------------------------------------------------------------- scene objects

std::string GetFullName(const SceneObject& gob, char separator) {
    // The chain is gathered from the object up to its root.
    std::vector<const SceneObject*> chain;
    for (const SceneObject* o = &gob; o != nullptr; o = o->ParentObject()) chain.push_back(o);
    std::string out;
    // Read backwards, so the root comes first. Each name gets a separator in front, the root's
    // too: B under A with '/' gives "/A/B".
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        out += separator;
        out += (*it)->Name();
    }
    return out;
}

std::string GetFullName(const Component& bhv, char separator) { return GetFullName(*bhv.GetSceneObject(), separator); }

namespace {
// Takes the pointer by reference so the caller's own variable ends up null, even when the object
// was already destroyed and there is nothing left to do.
void DestroyAndForget(SceneObject*& o) {
    if (Platform::IsAlive(o)) {
        auto& rt = Platform::Runtime::Get();
        rt.Destroy(o, !rt.IsPlaying());
    }
    o = nullptr;
}
}  // namespace

// The argument is null on return in every case. An empty object is also created and destroyed on
// each call, even when the argument was null to begin with.
void hardDestroySceneObject(SceneObject*& objectToDestroy) {
    DestroyAndForget(objectToDestroy);
    objectToDestroy = SceneObject::Create();
    DestroyAndForget(objectToDestroy);
}

void hardDestroySceneObject(Platform::Ref<SceneObject>& objectToDestroy) {
    SceneObject* raw = objectToDestroy.Get();
    hardDestroySceneObject(raw);
    // The call above cleared only the local raw pointer, so the handle has to be reset separately.
    objectToDestroy.Reset();
}

void SetLayerRecursively(SceneObject& targ, int layer) {
    if (layer < 0 || layer > 31) Platform::Log::Error("Layer: " + std::to_string(layer), &targ);
    targ.Walk(true, [layer](const SceneObject* o) {
        // Walk hands out const pointers even for a non-const root, so the cast is needed to change
        // the object.
        const_cast<SceneObject*>(o)->SetLayer(layer);
        return true;
    });
}

void SetTagRecursively(SceneObject& targ, const std::string& tag) {
    targ.Walk(true, [&tag](const SceneObject* o) {
        const_cast<SceneObject*>(o)->SetTag(tag);
        return true;
    });
}

// Looks at the direct children first, then searches each child's subtree in turn. This isn't a
// search by level: with A/X/T and B/T below the target, and A before B, T is found under A
// although B's is nearer. The target itself is never matched, and null means no match.
Transform* FindChildDeep(const Transform& targ, const std::string& name) {
    if (Transform* direct = targ.Find(name)) return direct;
    for (Transform* child : targ.Children())
        if (Transform* hit = FindChildDeep(*child, name)) return hit;
    return nullptr;
}

Bounds GetLocalMeshBounds(const SceneObject& targ) {
    // The box starts as a point at the target's origin, so the result contains that origin: a mesh
    // reaching from x = 2 to 3 gives 0 to 3. Without meshes the size stays zero.
    Bounds result(Vector3::Zero(), Vector3::Zero());
    const Matrix4x4 toLocal = targ.GetTransform()->WorldToLocalMatrix();
    const auto filters = targ.GetComponentsInChildren<Platform::MeshFilter>(false);
    for (auto it = filters.rbegin(); it != filters.rend(); ++it) {
        const Platform::Mesh* mesh = (*it)->SharedMesh();
        if (!mesh) continue;
        // Goes from the mesh's own space to the world and from there into the target's space.
        const Matrix4x4 m = toLocal * (*it)->GetTransform()->LocalToWorldMatrix();
        result.Encapsulate(MathHelper::TransformBounds(m, mesh->GetBounds()));
    }
    return result;
}

namespace {
void DrawRenderer(const Platform::Renderer& r, Platform::Mesh* mesh, const Matrix4x4& toTarget,
                  const Matrix4x4& matrix, Camera* camera, int layer) {
    if (!mesh) return;
    // Read from right to left: renderer space to world, world to target space, then the placement
    // asked for. Children keep their arrangement relative to the target.
    const Matrix4x4 placed = matrix * (toTarget * r.GetTransform()->LocalToWorldMatrix());
    // A layer of -1 keeps the layer of each renderer's own object.
    const int drawLayer = layer == -1 ? r.GetSceneObject()->Layer() : layer;
    for (int i = mesh->SubMeshCount() - 1; i >= 0; --i) {
        // Submesh i is drawn with material i; a submesh without one is left out.
        Platform::Material* material = r.SharedMaterialAt(static_cast<std::size_t>(i));
        if (!material) continue;
        Platform::Graphics::DrawMesh(mesh, placed, material, drawLayer, camera, i);
    }
}
}  // namespace

void Draw(const SceneObject* targ, const Matrix4x4& matrix, Camera* camera, int layer) {
    // A null or destroyed target is an error here, unlike a missing mesh or material, which is
    // skipped.
    if (!Platform::IsAlive(targ)) throw std::invalid_argument("Extensions::Draw: no object to draw");
    const Matrix4x4 toTarget = targ->GetTransform()->WorldToLocalMatrix();
    const auto renderers = targ->GetComponentsInChildren<Platform::MeshRenderer>(false);
    for (auto it = renderers.rbegin(); it != renderers.rend(); ++it) {
        // A mesh renderer's mesh sits in a separate filter component. Without a filter, null is
        // passed on and DrawRenderer draws nothing.
        const auto* filter = (*it)->GetComponent<Platform::MeshFilter>();
        DrawRenderer(**it, filter ? filter->SharedMesh() : nullptr, toTarget, matrix, camera, layer);
    }
    // Skinned renderers hold their mesh themselves, so no filter is looked up.
    const auto skinned = targ->GetComponentsInChildren<Platform::SkinnedMeshRenderer>(false);
    for (auto it = skinned.rbegin(); it != skinned.rend(); ++it)
        DrawRenderer(**it, (*it)->SharedMesh(), toTarget, matrix, camera, layer);
}

void Draw(const SceneObject* targ, const Transform& transform, Camera* camera, int layer) {
    Draw(targ, transform.LocalToWorldMatrix(), camera, layer);
}

void Draw(const SceneObject* targ, const Vector3& position, const Quaternion& rotation, const Vector3& scale,
          Camera* camera, int layer) {
    Draw(targ, Matrix4x4::TRS(position, rotation, scale), camera, layer);
}

// ---------------------------------------------------------------- transforms, vectors, meshes

Vector3 LocalTransformPoint(const Transform& t, const Vector3& p) {
    return t.LocalRotation() * (t.LocalPosition() + Vector3::Scale(p, t.LocalScale()));
}

// Scales first and then rotates. The position is left out, so a zero vector stays zero.
Vector3 LocalTransformVector(const Transform& t, const Vector3& v) {
    return t.LocalRotation() * Vector3::Scale(v, t.LocalScale());
}

// Only rotates, so the length is kept whatever the scale.
Vector3 LocalTransformDirection(const Transform& t, const Vector3& d) { return t.LocalRotation() * d; }

// Works per component; a zero in the divisor gives infinity or NaN, not an exception.
Vector2 Divide(const Vector2& targ, const Vector2& other) { return {targ.x / other.x, targ.y / other.y}; }
Vector2 Multiply(const Vector2& targ, const Vector2& other) { return {targ.x * other.x, targ.y * other.y}; }

// Ignores height: (3, 9, 4) gives 25 here and 5 from MagnitudeXZ. Comparing squares saves the
// root.
float SqrMagnitudeXZ(const Vector3& targ) { return targ.x * targ.x + targ.z * targ.z; }
float MagnitudeXZ(const Vector3& targ) { return std::sqrt(SqrMagnitudeXZ(targ)); }

Vector3 WrapAngles(const Vector3& v) { return MathHelper::WrapAngles(v); }
Vector3 TransformExtents(const Matrix4x4& m, const Vector3& extents) { return MathHelper::TransformExtents(m, extents); }
Bounds TransformBounds(const Matrix4x4& m, const Bounds& bounds) { return MathHelper::TransformBounds(m, bounds); }

void ForEachCorner(const Bounds& bounds, const std::function<void(const Vector3&)>& action) {
    if (!action) return;
    // Each row picks one side per axis, so the eight rows cover each corner once, from the maximum
    // corner first to the minimum corner last.
    static constexpr float signs[8][3] = {{1, 1, 1},   {-1, 1, 1},  {-1, -1, 1}, {1, -1, 1},
                                          {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}};
    const Vector3& c = bounds.center;
    const Vector3& e = bounds.extents;
    for (const auto& s : signs) action({c.x + s[0] * e.x, c.y + s[1] * e.y, c.z + s[2] * e.z});
}

void ForEachTriangle(std::span<const int> triangles, const std::function<void(int, int, int, int)>& action) {
    if (!action) return;
    // Writing i + 2 < size, not i < size - 2, keeps the unsigned arithmetic from wrapping on an
    // empty list. Leftover indices are ignored: seven indices give triangles 0 and 1.
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3)
        action(static_cast<int>(i / 3), triangles[i], triangles[i + 1], triangles[i + 2]);
}

// Stops at the first match and returns the triangle's number, not its place in the list; triangle
// n starts at index 3 * n. An empty function gives -1, as does no match.
int FindTriangle(std::span<const int> triangles, const std::function<bool(int, int, int, int)>& match) {
    if (!match) return -1;
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const int n = static_cast<int>(i / 3);
        if (match(n, triangles[i], triangles[i + 1], triangles[i + 2])) return n;
    }
    return -1;
}

// ---------------------------------------------------------------- rectangles and colours

Rect Translate(const Rect& target, float x, float y) { return {target.x + x, target.y + y, target.width, target.height}; }
Rect Translate(const Rect& target, const Vector2& offset) { return Translate(target, offset.x, offset.y); }

// Returns the smallest rectangle that holds both, including any gap: x ranges 0 to 2 and 5 to 6
// give 0 to 6.
Rect Combine(const Rect& thisRect, const Rect& otherRect) {
    return Rect::MinMaxRect(std::min(thisRect.XMin(), otherRect.XMin()), std::min(thisRect.YMin(), otherRect.YMin()),
                            std::max(thisRect.XMax(), otherRect.XMax()), std::max(thisRect.YMax(), otherRect.YMax()));
}

Rect GetScreenSpaceRect(const Platform::RectTransform& rt, bool isZeroBottom) {
    (void)isZeroBottom;
    const auto corners = rt.GetWorldCorners();
    Vector3 lo = corners[0], hi = corners[0];
    for (const Vector3& c : corners) {
        lo = Vector3::Min(lo, c);
        hi = Vector3::Max(hi, c);
    }
    const Platform::Canvas* canvas = Platform::Canvas::NearestAbove(rt.GetSceneObject());
    // Corners are projected only in this mode and only when the canvas has a camera. Otherwise the
    // world extents are returned as they are.
    if (canvas && canvas->GetRenderMode() == Platform::Canvas::RenderMode::ScreenSpaceCamera) {
        if (const Camera* cam = canvas->WorldCamera()) {
            lo = cam->WorldToScreenPoint(lo);
            hi = cam->WorldToScreenPoint(hi);
        }
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Alpha is left out. Channels are cut off, not rounded: 0.5 becomes 127.5, then 127, so (0.5, 1,
// 0) gives "#7FFF00".
std::string ToRGBHash(const Platform::Color& color) {
    static const char* hex = "0123456789ABCDEF";
    auto channel = [](float c) {
        float v = std::trunc(c * 255.0f);
        // Out-of-range channels would give more or fewer than two digits (or, for NaN, no number).
        if (!(v >= 0.0f)) v = 0.0f;
        if (v > 255.0f) v = 255.0f;
        return static_cast<int>(v);
    };
    std::string out = "#";
    for (float c : {color.r, color.g, color.b}) {
        const int v = channel(c);
        out += hex[v >> 4];
        out += hex[v & 15];
    }
    return out;
}

// ---------------------------------------------------------------- camera tests

bool IsPointInFrustrum(const Camera& targ, const Vector3& point, float normBorder) {
    const Vector3 vp = targ.WorldToViewportPoint(point);
    // Points behind the camera can still project into the 0 to 1 range, so depth is checked too. A
    // border of 0.1 narrows the accepted range to between 0.1 and 0.9.
    return vp.z > 0.0f && vp.x > normBorder && vp.x < 1.0f - normBorder && vp.y > normBorder &&
           vp.y < 1.0f - normBorder;
}

bool IsInView(const Camera& targ, const Vector3& worldPoint, float normPadding) {
    const Vector3 vp = targ.WorldToViewportPoint(worldPoint);
    // Padding widens the range where the border above narrows it: 0.1 accepts values between -0.1
    // and 1.1.
    return vp.z > 0.0f && vp.x > -normPadding && vp.x < 1.0f + normPadding && vp.y > -normPadding &&
           vp.y < 1.0f + normPadding;
}

bool AreBoundsInView(const Camera& targ, const Bounds& bounds) {
    return Platform::GeometryUtility::TestPlanesAABB(targ.FrustumPlanes(), bounds);
}

bool IsOnScreen(const Vector3& worldPos, const Camera* camera) {
    if (!Platform::IsAlive(camera)) return false;
    const Vector3 sp = camera->WorldToScreenPoint(worldPos);
    // Unlike the viewport tests, points exactly on an edge count as inside.
    return sp.x >= 0.0f && sp.x <= static_cast<float>(Platform::Screen::Width()) && sp.y >= 0.0f &&
           sp.y <= static_cast<float>(Platform::Screen::Height());
}

Bounds WorldToScreenBounds(const Camera& cam, const Bounds& bounds) {
    // Starting from the projected centre, not a default box at zero, keeps the screen origin from
    // being drawn into the result.
    Bounds out(cam.WorldToScreenPoint(bounds.center), Vector3::Zero());
    ForEachCorner(bounds, [&](const Vector3& corner) { out.Encapsulate(cam.WorldToScreenPoint(corner)); });
    return out;
}

bool IsInfrontOf(const Transform& targ, const Transform& other, float distanceOffset) {
    // Measures how far targ lies along other's forward axis; sideways distance doesn't count. At 3
    // units ahead, an offset of 2 passes and an offset of 3 doesn't.
    return Vector3::Dot(targ.Position() - other.Position(), other.Forward()) > distanceOffset;
}

// ---------------------------------------------------------------- timed calls

void Invoke(Component& mb, std::string_view method, float time) { Platform::Invoke(mb, method, time); }

void InvokeRepeating(Component& mb, std::string_view method, float time, float repeatRate) {
    Platform::InvokeRepeating(mb, method, time, repeatRate);
}

void InvokeRepeating(Component& mb, std::string_view method, float interval) {
    // The interval is also the first delay, so the first call comes after one interval, not at
    // once.
    Platform::InvokeRepeating(mb, method, interval, interval);
}

void CancelInvoke(Component& mb, std::string_view method) { Platform::CancelInvoke(mb, method); }

Platform::RoutineHandle Invoke_TimeScaleIndependent(Component& mb, DInvokedFunction method, float time) {
    return Platform::StartRoutine(mb, _Invoke_TimeScaleIndependent(std::move(method), time));
}

Platform::RoutineHandle Invoke_AfterFrames(Component& mb, DInvokedFunction method, int frames) {
    return Platform::StartRoutine(mb, _Invoke_AfterFrames(std::move(method), frames));
}

// The function is taken by value because the body resumes after the caller has returned; a
// reference could dangle by then.
Platform::Routine _Invoke_TimeScaleIndependent(DInvokedFunction method, float time) {
    // Real time keeps running when game time is slowed or paused. It is held as a double because a
    // float loses fine steps in a long session.
    const double start = Platform::Time::RealtimeSinceStartupAsDouble();
    while (Platform::Time::RealtimeSinceStartupAsDouble() < start + time) co_await Platform::NextFrame();
    if (method) method();
}

Platform::Routine _Invoke_AfterFrames(DInvokedFunction method, int frames) {
    // Started in frame 10 with 3 frames, the call comes in frame 13. Zero or fewer frames skip the
    // wait.
    const int start = Platform::Time::FrameCount();
    while (Platform::Time::FrameCount() < start + frames) co_await Platform::NextFrame();
    if (method) method();
}

}  // namespace Extensions
