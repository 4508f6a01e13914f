#pragma once
#include <string>
#include <vector>

#include "platform/Object.h"
#include "platform/math/Bounds.h"
#include "platform/math/Vector3.h"

namespace Platform {

// Vertices and one triangle index list per submesh, with the bounds of the vertices.
class Mesh : public Object {
public:
    explicit Mesh(std::string name = {}) { SetName(std::move(name)); }

    const std::vector<Vector3>& Vertices() const { return vertices_; }
    // Recalculates the bounds. Triangles that point past the new vertices are dropped, with a
    // warning.
    void SetVertices(std::vector<Vector3> vertices);

    int SubMeshCount() const { return static_cast<int>(submeshes_.size()); }
    // Added submeshes are empty; at least one is kept.
    void SetSubMeshCount(int count);
    // An empty list for a submesh that does not exist.
    const std::vector<int>& GetTriangles(int submesh) const;
    // All submeshes' indices in order.
    std::vector<int> Triangles() const;
    // Refused with an error (the submesh keeps its triangles) when the submesh does not exist,
    // the count is not a multiple of 3 or an index is not a vertex.
    bool SetTriangles(std::vector<int> triangles, int submesh = 0);

    const Bounds& GetBounds() const { return bounds_; }
    void SetBounds(const Bounds& b) { bounds_ = b; }
    // The box of the vertices; an empty box at the origin without vertices.
    void RecalculateBounds();

    void Clear();

private:
    std::vector<Vector3> vertices_;
    std::vector<std::vector<int>> submeshes_{1};
    Bounds bounds_;
};

}  // namespace Platform
