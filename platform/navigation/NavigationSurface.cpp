/*
 * Gathers triangles in the surface's own space, either from a named baked mesh or from the
 * colliders and meshes that the walk from its object meets, and has a navigation mesh built from
 * them. CollectSources fills the two lists, Build passes them with the agent sizes to mesh_, and
 * Mesh builds on the first request after enabling. Two flags steer this: built_ decides whether
 * Mesh must build, while dirty_ is what NeedsBuild reports to whoever schedules rebuilds. Build
 * settles both and then tells the NavigationWorld, if there is one.
 */
#include "platform/navigation/NavigationSurface.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/assets/Resources.h"
#include "platform/graphics/MeshFilter.h"
#include "platform/math/Matrix4x4.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/Collider.h"

namespace Platform {
namespace {

// Adds a box's twelve triangles, each wound to face out of the box, as the builder reads
// "up" for its floors.
void AddBox(const Matrix4x4& toSurface, const Vector3& centre, const Vector3& half, std::vector<Vector3>& vertices,
            std::vector<int>& triangles) {
    const int base = static_cast<int>(vertices.size());
    // The bits of i pick the sides: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 (binary 101)
    // lies at +x, -y, +z.
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner(centre.x + ((i & 1) ? half.x : -half.x), centre.y + ((i & 2) ? half.y : -half.y),
                             centre.z + ((i & 4) ? half.z : -half.z));
        vertices.push_back(toSurface.MultiplyPoint3x4(corner));
    }
    const Vector3 mid = toSurface.MultiplyPoint3x4(centre);
    // Each row walks round one face, so the pairs (1, 2) and (2, 3) taken with corner 0 split it
    // into two triangles.
    static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    for (const auto& f : kFaces) {
        for (int t = 0; t < 2; ++t) {
            int a = f[0], b = f[1 + t], c = f[2 + t];
            const Vector3& va = vertices[static_cast<std::size_t>(base + a)];
            const Vector3& vb = vertices[static_cast<std::size_t>(base + b)];
            const Vector3& vc = vertices[static_cast<std::size_t>(base + c)];
            const Vector3 n = Vector3::Cross(vb - va, vc - va);
            const Vector3 out = (va + vb + vc) * (1.0f / 3.0f) - mid;
            // Winding is settled after the transform, so a mirroring scale cannot turn faces
            // inward. On a plain unit box, triangle 0, 2, 6 of the -x face has its cross product
            // along +x while out points to -x, so it becomes 0, 6, 2.
            if (Vector3::Dot(n, out) < 0) std::swap(b, c);
            triangles.insert(triangles.end(), {base + a, base + b, base + c});
        }
    }
}

// Works with the collider's unscaled sizes, because toSurface already carries the object's scale.
void AddCollider(const Collider& c, const Matrix4x4& toSurface, std::vector<Vector3>& vertices,
                 std::vector<int>& triangles) {
    Vector3 half;
    switch (c.ShapeKind()) {
        case Collider::Shape::Box: half = static_cast<const BoxCollider&>(c).Size() * 0.5f; break;
        case Collider::Shape::Sphere: {
            const float r = static_cast<const SphereCollider&>(c).Radius();
            half = {r, r, r};
            break;
        }
        case Collider::Shape::Capsule: {
            // Round shapes stand in as their boxes: walkable tops matter, not their curves.
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            const float r = cap.Radius();
            half = {r, r, r};
            // Height includes the caps, so half of it is the reach along the axis, and never less
            // than the radius. Radius 0.5 and height 2 along y give (0.5, 1, 0.5).
            half[std::clamp(cap.Direction(), 0, 2)] = std::max(r, cap.Height() * 0.5f);
            break;
        }
    }
    AddBox(toSurface, c.Center(), Vector3(std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)), vertices,
           triangles);
}

}  // namespace

void NavigationSurface::SetDefaultArea(int area) {
    if (area < 0 || area > 31) {
        Log::Error("[NavigationSurface] the area must be 0 to 31, not " + std::to_string(area), this);
        return;
    }
    // dirty_ stays untouched, since the area is not among the settings Build passes on.
    defaultArea_ = area;
}

void NavigationSurface::SetLayerMask(int mask) {
    layerMask_ = mask;
    dirty_ = true;
}

void NavigationSurface::SetBakedMesh(std::string name) {
    bakedMesh_ = std::move(name);
    dirty_ = true;
}

void NavigationSurface::SetAgentRadius(float value) {
    agentRadius_ = value;
    dirty_ = true;
}
void NavigationSurface::SetAgentHeight(float value) {
    agentHeight_ = value;
    dirty_ = true;
}
void NavigationSurface::SetAgentClimb(float value) {
    agentClimb_ = value;
    dirty_ = true;
}
void NavigationSurface::SetAgentSlope(float value) {
    agentSlope_ = value;
    dirty_ = true;
}

void NavigationSurface::CollectSources(std::vector<Vector3>& vertices, std::vector<int>& triangles) const {
    vertices.clear();
    triangles.clear();
    // A baked mesh replaces the scene's shapes altogether. If it is missing or broken, both lists
    // stay empty; there is no fallback to the colliders.
    if (!bakedMesh_.empty()) {
        auto* baked = Resources::LoadDataAsset<NavigationMeshSource>(bakedMesh_);
        if (!baked) {
            Log::Error("[NavigationSurface] no baked navigation mesh named " + bakedMesh_, this);
            return;
        }
        const int n = static_cast<int>(baked->vertices.size());
        // Checked before anything is copied, so no index outside 0 to n - 1 reaches the builder.
        if (baked->triangles.size() % 3 != 0 ||
            std::any_of(baked->triangles.begin(), baked->triangles.end(), [n](int i) { return i < 0 || i >= n; })) {
            Log::Error("[NavigationSurface] the baked navigation mesh " + bakedMesh_ + " has broken triangles", this);
            return;
        }
        vertices = baked->vertices;
        triangles = baked->triangles;
        return;
    }
    const Matrix4x4 toSurface = GetTransform()->WorldToLocalMatrix();
    // Unsigned, so that layer 31 can be tested like the others; a mask of -1 has each bit set.
    const unsigned mask = static_cast<unsigned>(layerMask_);
    GetSceneObject()->Walk(false, [&](const SceneObject* o) {
        if (!(mask & (1u << o->Layer()))) return true;
        Matrix4x4 m;
        bool haveMatrix = false;
        // Worked out at most once per object, and not at all for one with nothing to add.
        auto matrix = [&]() -> const Matrix4x4& {
            if (!haveMatrix) {
                m = toSurface * o->GetTransform()->LocalToWorldMatrix();
                haveMatrix = true;
            }
            return m;
        };
        for (Collider* c : o->GetComponents<Collider>())
            if (c->Enabled() && !c->IsTrigger()) AddCollider(*c, matrix(), vertices, triangles);
        for (MeshFilter* f : o->GetComponents<MeshFilter>()) {
            const Platform::Mesh* mesh = f->SharedMesh();
            if (!mesh) continue;
            // Mesh indices count from the mesh's own first vertex. With 8 vertices already
            // gathered, its triangle 0, 1, 2 is stored as 8, 9, 10.
            const int base = static_cast<int>(vertices.size());
            for (const Vector3& v : mesh->Vertices()) vertices.push_back(matrix().MultiplyPoint3x4(v));
            for (int i : mesh->Triangles()) triangles.push_back(base + i);
        }
        return true;
    });
}

void NavigationSurface::Build() {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    CollectSources(vertices, triangles);
    NavigationMesh::Settings settings{agentRadius_, agentHeight_, agentClimb_, agentSlope_};
    mesh_.Build(vertices, triangles, settings);
    // Both flags are set before Rebuilt is called, so asking for Mesh from there returns the new
    // mesh instead of building again.
    dirty_ = false;
    built_ = true;
    ++builds_;
    if (Runtime* rt = Runtime::Current())
        if (auto* world = rt->FindService<NavigationWorld>()) world->Rebuilt(this);
}

const NavigationMesh& NavigationSurface::Mesh() {
    // Looks at built_ alone: a surface built once keeps serving that mesh while dirty_ is set,
    // until Build runs again.
    if (!built_) Build();
    return mesh_;
}

void NavigationSurface::OnEnable() {
    Component::OnEnable();
    // Built on first use, so sources enabled later in the same load count.
    dirty_ = true;
    built_ = false;
    Runtime::Get().Service<NavigationWorld>().Add(this);
}

void NavigationSurface::OnDisable() {
    if (Runtime* rt = Runtime::Current())
        if (auto* world = rt->FindService<NavigationWorld>()) world->Remove(this);
    Component::OnDisable();
}

}  // namespace Platform
