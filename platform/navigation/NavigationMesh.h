#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Vector3.h"

namespace Platform {

enum class NavigationPathStatus { Complete, Partial, Invalid };

// A walkable mesh built from triangles, in the space of those triangles, and the queries on it.
// Polygons are named by opaque references; 0 is none.
class NavigationMesh {
public:
    struct Settings {
        float radius = 0.5f, height = 2.0f, climb = 0.4f, slope = 45.0f;
    };
    NavigationMesh();
    ~NavigationMesh();
    NavigationMesh(const NavigationMesh&) = delete;
    NavigationMesh& operator=(const NavigationMesh&) = delete;

    // Replaces what was built; false (and empty) when nothing walkable comes out.
    bool Build(const std::vector<Vector3>& vertices, const std::vector<int>& triangles, const Settings& settings);
    bool Empty() const;
    int PolygonCount() const;

    // The polygon nearest to the point within the box's half extents, and the nearest point on
    // it at the floor's height; 0 when none is within.
    std::uint64_t FindNearest(const Vector3& point, const Vector3& halfExtents, Vector3& nearest) const;
    // Corners from start to end, the end being the reachable point nearest to it.
    NavigationPathStatus FindPath(std::uint64_t startRef, const Vector3& start, std::uint64_t endRef,
                                  const Vector3& end, std::vector<Vector3>& corners) const;
    // Slides from `from` toward `to` over the surface; returns the polygon reached and where.
    std::uint64_t MoveAlong(std::uint64_t ref, const Vector3& from, const Vector3& to, Vector3& reached) const;
    bool IsValid(std::uint64_t ref) const;

private:
    struct Data;
    std::unique_ptr<Data> data_;
};

}  // namespace Platform
