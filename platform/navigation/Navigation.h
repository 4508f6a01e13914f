#pragma once
#include <cstdint>
#include <vector>

#include "platform/Object.h"
#include "platform/math/Vector3.h"
#include "platform/navigation/NavigationMesh.h"

namespace Platform {

class NavigationAgent;
class NavigationSurface;
class Runtime;
class Collider;

// A path over one navigation surface. Its corners are kept in the surface's own space, so a
// path stays good while the surface moves; Corners() gives them where they are now.
class NavigationPath {
public:
    NavigationPathStatus Status() const { return status_; }
    const std::vector<Vector3>& Corners() const;
    const std::vector<Vector3>& LocalCorners() const { return local_; }
    // Where the path was asked to go, in the surface's space; a partial path ends short of it.
    const Vector3& LocalRequestedEnd() const { return requested_; }
    NavigationSurface* Surface() const { return surface_.Get(); }
    void ClearCorners();

private:
    friend class Navigation;
    friend class NavigationAgent;
    NavigationPathStatus status_ = NavigationPathStatus::Invalid;
    std::vector<Vector3> local_;
    Vector3 requested_;
    mutable std::vector<Vector3> world_;
    Ref<NavigationSurface> surface_;
};

// Queries over the enabled navigation surfaces whose area is in the mask (-1: every area).
class Navigation {
public:
    static constexpr int kAllAreas = -1;
    // The nearest point of a surface within the distance.
    static bool SampleNearest(const Vector3& point, float maxDistance, int areaMask, Vector3& nearest);
    // A path on the surface nearest to `from`; false when it is invalid.
    static bool FindPath(const Vector3& from, const Vector3& to, int areaMask, NavigationPath& path);

    // The surface-local form behind both, for agents: the nearest surface point within the
    // distance, its surface, polygon and local position.
    struct Placement {
        NavigationSurface* surface = nullptr;
        std::uint64_t polygon = 0;
        Vector3 local;
        Vector3 world;
    };
    static bool Place(const Vector3& point, float maxDistance, int areaMask, Placement& placement);
    static bool PathOn(NavigationSurface& surface, std::uint64_t startPolygon, const Vector3& localStart,
                       const Vector3& localEnd, NavigationPath& path);
};

// The runtime's navigation service (Runtime::Service<NavigationWorld>()): steps the agents once
// per frame after the frame hooks and rebuilds surfaces whose sources changed at the end of the
// frame.
class NavigationWorld {
public:
    explicit NavigationWorld(Runtime& runtime);
    ~NavigationWorld();
    NavigationWorld(const NavigationWorld&) = delete;
    NavigationWorld& operator=(const NavigationWorld&) = delete;

    const std::vector<NavigationSurface*>& Surfaces() const { return surfaces_; }
    void Add(NavigationSurface* surface);
    void Remove(NavigationSurface* surface);
    void Add(NavigationAgent* agent);
    void Remove(NavigationAgent* agent);
    // After a surface was rebuilt: its agents find their polygons again.
    void Rebuilt(NavigationSurface* surface);

    void StepAgents(float seconds);
    void RebuildChanged();

private:
    void SourceChanged(Collider* collider);

    std::vector<NavigationSurface*> surfaces_;
    std::vector<NavigationAgent*> agents_;
};

}  // namespace Platform
