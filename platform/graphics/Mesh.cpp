#include "platform/graphics/Mesh.h"

#include <algorithm>

#include "platform/Log.h"

namespace Platform {

void Mesh::SetVertices(std::vector<Vector3> vertices) {
    vertices_ = std::move(vertices);
    const int n = static_cast<int>(vertices_.size());
    for (auto& list : submeshes_) {
        const bool stale = std::any_of(list.begin(), list.end(), [n](int i) { return i >= n; });
        if (stale) {
            Log::Warning("[Mesh] SetVertices: triangles of " + Name() + " point past the new vertices and are dropped",
                         this);
            list.clear();
        }
    }
    RecalculateBounds();
}

void Mesh::SetSubMeshCount(int count) { submeshes_.resize(static_cast<std::size_t>(std::max(1, count))); }

const std::vector<int>& Mesh::GetTriangles(int submesh) const {
    static const std::vector<int> none;
    if (submesh < 0 || submesh >= SubMeshCount()) return none;
    return submeshes_[static_cast<std::size_t>(submesh)];
}

std::vector<int> Mesh::Triangles() const {
    std::vector<int> all;
    for (const auto& list : submeshes_) all.insert(all.end(), list.begin(), list.end());
    return all;
}

bool Mesh::SetTriangles(std::vector<int> triangles, int submesh) {
    if (submesh < 0 || submesh >= SubMeshCount()) {
        Log::Error("[Mesh] SetTriangles: " + Name() + " has no submesh " + std::to_string(submesh), this);
        return false;
    }
    if (triangles.size() % 3 != 0) {
        Log::Error("[Mesh] SetTriangles: " + std::to_string(triangles.size()) + " indices are not whole triangles",
                   this);
        return false;
    }
    const int n = static_cast<int>(vertices_.size());
    for (int i : triangles) {
        if (i < 0 || i >= n) {
            Log::Error("[Mesh] SetTriangles: index " + std::to_string(i) + " is not a vertex of " + Name(), this);
            return false;
        }
    }
    submeshes_[static_cast<std::size_t>(submesh)] = std::move(triangles);
    return true;
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    Vector3 lo = vertices_.front(), hi = vertices_.front();
    for (const Vector3& v : vertices_) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
}

void Mesh::Clear() {
    vertices_.clear();
    submeshes_.assign(1, {});
    bounds_ = Bounds();
}

}  // namespace Platform
