/*
 * Places world points on the nearest allowed surface, finds paths across a single surface, and
 * drives agents and surface rebuilds from frame stages. A query converts its point into each
 * surface's own space, asks the mesh there, then compares distances in world space. Paths keep
 * their corners in surface space and convert them when read. Collider changes only mark a surface;
 * the build itself waits for the end-of-frame stage.
 */
#include "platform/navigation/Navigation.h"

#include <algorithm>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/navigation/NavigationAgent.h"
#include "platform/navigation/NavigationSurface.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace Platform {
namespace {
// How far from a path's ends their surface points are looked for.
constexpr Vector3 kPathExtents{2.0f, 4.0f, 2.0f};

NavigationWorld* World() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->FindService<NavigationWorld>() : nullptr;
}

// The mask has one bit per area number: area 3 passes with mask 8, since 8 >> 3 leaves the low bit
// set.
bool Allowed(const NavigationSurface* s, int areaMask) {
    return (static_cast<unsigned>(areaMask) >> s->DefaultArea()) & 1u;
}
}  // namespace

// ---------------------------------------------------------------- NavigationPath

const std::vector<Vector3>& NavigationPath::Corners() const {
    // Rebuilt on every call, so the corners follow a surface that has moved. The returned
    // reference shows new contents after the next call, and is empty once the surface is gone.
    world_.clear();
    NavigationSurface* s = surface_.Get();
    if (!s) return world_;
    const Transform* t = s->GetTransform();
    for (const Vector3& p : local_) world_.push_back(t->TransformPoint(p));
    return world_;
}

void NavigationPath::ClearCorners() {
    local_.clear();
    world_.clear();
    status_ = NavigationPathStatus::Invalid;
    surface_.Reset();
}

// ---------------------------------------------------------------- Navigation

bool Navigation::Place(const Vector3& point, float maxDistance, int areaMask, Placement& placement) {
    NavigationWorld* world = World();
    // Written as a negated comparison so that NaN is refused along with negative distances.
    if (!world || !(maxDistance >= 0.0f)) return false;
    float best = maxDistance;
    bool found = false;
    const Vector3 extents(maxDistance, maxDistance, maxDistance);
    for (NavigationSurface* s : world->Surfaces()) {
        if (!Allowed(s, areaMask)) continue;
        const NavigationMesh& mesh = s->Mesh();
        if (mesh.Empty()) continue;
        const Transform* t = s->GetTransform();
        Vector3 local;
        const std::uint64_t ref = mesh.FindNearest(t->InverseTransformPoint(point), extents, local);
        if (ref == 0) continue;
        const Vector3 w = t->TransformPoint(local);
        const float d = Vector3::Distance(w, point);
        // The mesh searches a box, whose corners reach beyond maxDistance: with 2, a point offset
        // by (2, 2, 0) is about 2.83 away and is dropped. On a tie the later surface wins.
        if (d > best) continue;
        best = d;
        found = true;
        placement = {s, ref, local, w};
    }
    return found;
}

bool Navigation::SampleNearest(const Vector3& point, float maxDistance, int areaMask, Vector3& nearest) {
    Placement p;
    if (!Place(point, maxDistance, areaMask, p)) return false;
    nearest = p.world;
    return true;
}

bool Navigation::PathOn(NavigationSurface& surface, std::uint64_t startPolygon, const Vector3& localStart,
                        const Vector3& localEnd, NavigationPath& path) {
    path.ClearCorners();
    // Keeps the end as asked for, before it is moved onto the mesh.
    path.requested_ = localEnd;
    const NavigationMesh& mesh = surface.Mesh();
    Vector3 end;
    const std::uint64_t endRef = mesh.FindNearest(localEnd, kPathExtents, end);
    path.status_ = mesh.FindPath(startPolygon, localStart, endRef, end, path.local_);
    if (path.status_ == NavigationPathStatus::Invalid) {
        // Drops any corners the failed search left behind. The surface is attached only on
        // success, so a failed path has no corners to show.
        path.local_.clear();
        return false;
    }
    path.surface_.Reset(&surface);
    return true;
}

bool Navigation::FindPath(const Vector3& from, const Vector3& to, int areaMask, NavigationPath& path) {
    Placement start;
    // The start picks the surface, and the end is then looked for on that surface alone, so a path
    // never crosses from one surface to another.
    if (!Place(from, kPathExtents.y, areaMask, start)) {
        path.ClearCorners();
        return false;
    }
    const Vector3 localEnd = start.surface->GetTransform()->InverseTransformPoint(to);
    return PathOn(*start.surface, start.polygon, start.local, localEnd, path);
}

// ---------------------------------------------------------------- NavigationWorld

NavigationWorld::NavigationWorld(Runtime& runtime) {
    runtime.AddStageHandler(FrameStage::AfterFrameHooks, [this] { StepAgents(Time::DeltaTime()); });
    runtime.AddStageHandler(FrameStage::EndOfFrame, [this] { RebuildChanged(); });
    runtime.Service<PhysicsWorld>().SolidCollidersChanged() += [this](Collider* c) { SourceChanged(c); };
}

NavigationWorld::~NavigationWorld() = default;

void NavigationWorld::Add(NavigationSurface* surface) {
    if (std::find(surfaces_.begin(), surfaces_.end(), surface) == surfaces_.end()) surfaces_.push_back(surface);
}

void NavigationWorld::Remove(NavigationSurface* surface) {
    // The surface leaves the list before agents are told, so an agent that searches again at that
    // moment does not find it there.
    std::erase(surfaces_, surface);
    for (NavigationAgent* a : agents_)
        if (a && a->Surface() == surface) a->SurfaceLost();
}

void NavigationWorld::Add(NavigationAgent* agent) {
    if (std::find(agents_.begin(), agents_.end(), agent) == agents_.end()) agents_.push_back(agent);
}

void NavigationWorld::Remove(NavigationAgent* agent) {
    auto it = std::find(agents_.begin(), agents_.end(), agent);
    // The hole stays until the next StepAgents erases it; the other loops over agents skip null
    // entries.
    if (it != agents_.end()) *it = nullptr;  // the list may be being stepped
}

// Agents that are off the mesh are told too, since the new mesh may now give them a place.
void NavigationWorld::Rebuilt(NavigationSurface* surface) {
    for (NavigationAgent* a : agents_)
        if (a && (a->Surface() == surface || !a->IsOnNavMesh())) a->SurfaceRebuilt();
}

void NavigationWorld::StepAgents(float seconds) {
    std::erase(agents_, nullptr);
    // By index: a step may add agents (stepped too) or take them away (left as holes).
    for (std::size_t i = 0; i < agents_.size(); ++i)
        if (NavigationAgent* a = agents_[i]) a->StepAgent(seconds);
}

void NavigationWorld::RebuildChanged() {
    // An index stays valid if a build adds a surface, and the added one is checked in the same
    // pass.
    for (std::size_t i = 0; i < surfaces_.size(); ++i)
        if (surfaces_[i]->NeedsBuild()) surfaces_[i]->Build();
}

// Marks surfaces that include the collider's layer, have it at or below them in the hierarchy, and
// carry no baked mesh. Marking instead of building lets several changes share one rebuild.
void NavigationWorld::SourceChanged(Collider* collider) {
    const Transform* t = collider->GetTransform();
    const unsigned layerBit = 1u << collider->GetSceneObject()->Layer();
    for (NavigationSurface* s : surfaces_)
        if ((static_cast<unsigned>(s->LayerMask()) & layerBit) && t->IsChildOf(s->GetTransform()) &&
            s->BakedMesh().empty())
            s->MarkSourcesChanged();
}

}  // namespace Platform
