// Recast builds the mesh as one tile; Detour answers the queries on it.
#include "platform/navigation/NavigationMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {
// Sizes of the stack buffers handed to Detour. A route of more than 512 polygons is cut off there
// and comes out as partial.
constexpr int kMaxPolys = 512;
constexpr int kMaxCorners = 256;
constexpr int kMaxVisited = 64;

// Frees a Recast or Detour object with its matching function when the scope ends, so each early
// return in Build releases what was allocated so far. Copying is deleted because two holders would
// free the same pointer twice.
template <class T, void (*Free)(T*)>
struct Owned {
    T* p = nullptr;
    Owned() = default;
    explicit Owned(T* q) : p(q) {}
    ~Owned() {
        if (p) Free(p);
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    T* operator->() const { return p; }
    T& operator*() const { return *p; }
};
}  // namespace

// The query keeps a pointer to the mesh. Members are destroyed in reverse order, so declaring the
// mesh first makes the query go first.
struct NavigationMesh::Data {
    Owned<dtNavMesh, dtFreeNavMesh> mesh;
    Owned<dtNavMeshQuery, dtFreeNavMeshQuery> query;
    dtQueryFilter filter;
    int polygons = 0;
};

// Defined here, where Data is complete, because the unique_ptr needs the full type to delete it.
NavigationMesh::NavigationMesh() = default;
NavigationMesh::~NavigationMesh() = default;

bool NavigationMesh::Empty() const { return !data_; }
int NavigationMesh::PolygonCount() const { return data_ ? data_->polygons : 0; }

// Runs Recast's stages in their fixed order, from voxels through regions and contours to polygons,
// then packs the result for Detour. The old mesh is dropped at the start and data_ is set only at
// the very end, so a failure at any stage leaves the mesh empty.
bool NavigationMesh::Build(const std::vector<Vector3>& vertices, const std::vector<int>& triangles,
                           const Settings& s) {
    data_.reset();
    if (vertices.empty() || triangles.size() < 3) return false;
    const int nv = static_cast<int>(vertices.size());
    const int nt = static_cast<int>(triangles.size() / 3);
    // Recast reads the vertices as one flat float array, which holds only while Vector3 is exactly
    // three packed floats; the assertion below guards that.
    const float* verts = &vertices[0].x;
    static_assert(sizeof(Vector3) == 3 * sizeof(float));

    rcConfig cfg{};
    rcCalcBounds(verts, nv, cfg.bmin, cfg.bmax);
    // Room around and above the geometry, so flat floors and their edges rasterise whole.
    cfg.cs = std::max(0.05f, s.radius / 3.0f);
    // Only x and z are widened by two cells on each side; y is the up axis and gets its own
    // margins.
    for (int i : {0, 2}) {
        cfg.bmin[i] -= 2 * cfg.cs;
        cfg.bmax[i] += 2 * cfg.cs;
    }
    cfg.bmin[1] -= 1.0f;
    cfg.bmax[1] += s.height + 1.0f;
    // Cell tops round up, so the floor comes out up to one cell high: cells stay thin, within
    // what a span's height (8 bits for the clearance, 13 for the top) can hold.
    cfg.ch = std::max({0.01f, s.height / 200.0f, (cfg.bmax[1] - cfg.bmin[1]) / 8000.0f});
    cfg.walkableSlopeAngle = std::clamp(s.slope, 0.0f, 89.0f);
    // Recast counts these limits in cells. Height and radius round up and climb rounds down, so
    // rounding never lets through a gap too low or a step too high. With height 2 and cells 0.01
    // high the clearance is 200 cells; with radius 0.5 and cells a third of that, the radius is 3
    // cells.
    cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(s.height / cfg.ch)));
    cfg.walkableClimb = std::max(0, static_cast<int>(std::floor(s.climb / cfg.ch)));
    cfg.walkableRadius = std::max(0, static_cast<int>(std::ceil(s.radius / cfg.cs)));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 4;
    cfg.mergeRegionArea = 20;
    // Six is the most vertices Detour accepts for a polygon; more would make dtCreateNavMeshData
    // fail.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = std::max(cfg.ch, 0.02f);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    Owned<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
    if (!rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) return false;
    std::vector<unsigned char> areas(static_cast<std::size_t>(nt), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nv, triangles.data(), nt, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nv, triangles.data(), areas.data(), nt, *solid, cfg.walkableClimb))
        return false;
    // The filters work on the finished spans: the first lets low obstacles be stepped on, the
    // other two remove ledges and places without enough headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    Owned<rcCompactHeightfield, rcFreeCompactHeightfield> compact(rcAllocCompactHeightfield());
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *compact)) return false;
    // Shrinks the walkable area by the radius, so the agent can be treated as a point in later
    // queries. It has to come before the regions are built from that area.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *compact)) return false;
    if (!rcBuildDistanceField(&ctx, *compact)) return false;
    if (!rcBuildRegions(&ctx, *compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return false;
    Owned<rcContourSet, rcFreeContourSet> contours(rcAllocContourSet());
    if (!rcBuildContours(&ctx, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) return false;
    Owned<rcPolyMesh, rcFreePolyMesh> poly(rcAllocPolyMesh());
    if (!rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly)) return false;
    Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> detail(rcAllocPolyMeshDetail());
    if (!rcBuildPolyMeshDetail(&ctx, *poly, *compact, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
        return false;
    if (poly->npolys == 0) return false;
    for (int i = 0; i < poly->npolys; ++i) {
        // The default query filter passes only polygons with some flag set, so flags left at 0
        // would make the whole mesh unreachable. A single area gives every polygon the same cost.
        poly->areas[i] = 0;
        poly->flags[i] = 1;
    }

    dtNavMeshCreateParams params{};
    params.verts = poly->verts;
    params.vertCount = poly->nverts;
    params.polys = poly->polys;
    params.polyAreas = poly->areas;
    params.polyFlags = poly->flags;
    params.polyCount = poly->npolys;
    params.nvp = poly->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // Detour takes these in world units, unlike the cell counts in cfg.
    params.walkableHeight = s.height;
    params.walkableRadius = s.radius;
    params.walkableClimb = s.climb;
    rcVcopy(params.bmin, poly->bmin);
    rcVcopy(params.bmax, poly->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* navData = nullptr;
    int navSize = 0;
    if (!dtCreateNavMeshData(&params, &navData, &navSize)) return false;

    auto data = std::make_unique<Data>();
    data->mesh.p = dtAllocNavMesh();
    // DT_TILE_FREE_DATA hands navData over to the mesh once init succeeds. After a failure it
    // still belongs to this function and is freed here.
    if (dtStatusFailed(data->mesh->init(navData, navSize, DT_TILE_FREE_DATA))) {
        dtFree(navData);
        return false;
    }
    data->query.p = dtAllocNavMeshQuery();
    // The search can hold up to 2048 nodes; a route that needs more ends as a partial path.
    if (dtStatusFailed(data->query->init(data->mesh.p, 2048))) return false;
    data->polygons = poly->npolys;
    data_ = std::move(data);
    return true;
}

std::uint64_t NavigationMesh::FindNearest(const Vector3& point, const Vector3& halfExtents, Vector3& nearest) const {
    if (!data_) return 0;
    dtPolyRef ref = 0;
    float out[3];
    // Success with reference 0 means nothing was within the box.
    if (dtStatusFailed(data_->query->findNearestPoly(&point.x, &halfExtents.x, &data_->filter, &ref, out)) || ref == 0)
        return 0;
    // The nearest point is measured on the detail mesh, so it sits on the floor.
    float onFloor[3];
    if (dtStatusSucceed(data_->query->closestPointOnPoly(ref, &point.x, onFloor, nullptr)))
        nearest = {onFloor[0], onFloor[1], onFloor[2]};
    else
        nearest = {out[0], out[1], out[2]};
    return ref;
}

// Works in two steps: findPath gives the chain of polygons, findStraightPath then pulls a taut
// line through it and yields the corners. An invalid result leaves corners empty.
NavigationPathStatus NavigationMesh::FindPath(std::uint64_t startRef, const Vector3& start, std::uint64_t endRef,
                                              const Vector3& end, std::vector<Vector3>& corners) const {
    corners.clear();
    if (!data_ || startRef == 0 || endRef == 0) return NavigationPathStatus::Invalid;
    dtPolyRef polys[kMaxPolys];
    int npolys = 0;
    const dtStatus st = data_->query->findPath(static_cast<dtPolyRef>(startRef), static_cast<dtPolyRef>(endRef),
                                               &start.x, &end.x, &data_->filter, polys, &npolys, kMaxPolys);
    if (dtStatusFailed(st) || npolys == 0) return NavigationPathStatus::Invalid;
    // The second test compares the last polygon with the one asked for, which also catches a chain
    // cut off by the buffer.
    const bool partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || polys[npolys - 1] != endRef;
    // A partial path ends at the reachable point nearest to the goal.
    float goal[3] = {end.x, end.y, end.z};
    if (polys[npolys - 1] != endRef)
        data_->query->closestPointOnPoly(polys[npolys - 1], &end.x, goal, nullptr);
    float straight[kMaxCorners * 3];
    dtPolyRef refs[kMaxCorners];
    int n = 0;
    if (dtStatusFailed(data_->query->findStraightPath(&start.x, goal, polys, npolys, straight, nullptr, refs, &n,
                                                      kMaxCorners)) ||
        n == 0)
        return NavigationPathStatus::Invalid;
    corners.reserve(static_cast<std::size_t>(n));
    // Detour gives the end corner reference 0, so its height is looked up on the last polygon of
    // the chain. Where the height lookup fails, the corner keeps the height it came with.
    for (int i = 0; i < n; ++i) {
        float* p = &straight[i * 3];
        // Straight-path corners sit one cell above the floor; the detail mesh knows its height.
        const dtPolyRef ref = refs[i] ? refs[i] : polys[npolys - 1];
        float h = p[1];
        if (dtStatusSucceed(data_->query->getPolyHeight(ref, p, &h))) p[1] = h;
        corners.push_back({p[0], p[1], p[2]});
    }
    // Detour clamps the first corner onto the start polygon; putting back the exact start keeps it
    // equal to the caller's position.
    corners.front() = start;
    return partial ? NavigationPathStatus::Partial : NavigationPathStatus::Complete;
}

// Walls stop or deflect the move, so reached may lie short of the goal. If Detour cannot move at
// all, the position and polygon stay as given.
std::uint64_t NavigationMesh::MoveAlong(std::uint64_t ref, const Vector3& from, const Vector3& to,
                                        Vector3& reached) const {
    if (!data_ || ref == 0) return 0;
    float out[3];
    dtPolyRef visited[kMaxVisited];
    int nvisited = 0;
    if (dtStatusFailed(data_->query->moveAlongSurface(static_cast<dtPolyRef>(ref), &from.x, &to.x, &data_->filter,
                                                      out, visited, &nvisited, kMaxVisited)) ||
        nvisited == 0) {
        reached = from;
        return ref;
    }
    const dtPolyRef last = visited[nvisited - 1];
    // moveAlongSurface does not fit its result to the floor, so the height is taken from the
    // detail mesh of the last polygon visited.
    float h = out[1];
    if (dtStatusSucceed(data_->query->getPolyHeight(last, out, &h))) out[1] = h;
    reached = {out[0], out[1], out[2]};
    return last;
}

bool NavigationMesh::IsValid(std::uint64_t ref) const {
    return data_ && ref != 0 && data_->mesh->isValidPolyRef(static_cast<dtPolyRef>(ref));
}

}  // namespace Platform
