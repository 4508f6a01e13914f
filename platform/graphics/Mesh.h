#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Object.h"
#include "platform/math/Bounds.h"
#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Platform {

class Mesh;

// One mesh's submesh placed with a matrix, for Mesh::CombineMeshes.
struct CombineInstance {
    Mesh* mesh = nullptr;
    int subMeshIndex = 0;
    Matrix4x4 transform = Matrix4x4::Identity();
};

// Vertices with optional normals, colours and first texture coordinates, and one triangle index list per submesh, with the bounds of the vertices.
class Mesh : public Object {
public:
    explicit Mesh(std::string name = {});

    const std::vector<Vector3>& Vertices() const { return vertices_; }
    // Recalculates the bounds. Triangles that point past the new vertices are dropped, with a
    // warning, and so are channels of another length.
    void SetVertices(std::vector<Vector3> vertices);

    // Each channel is refused with an error (keeping what it had) unless it has one entry per
    // vertex.
    const std::vector<Vector3>& Normals() const { return normals_; }
    bool SetNormals(std::vector<Vector3> normals);
    const std::vector<Color>& Colors() const { return colors_; }
    bool SetColors(std::vector<Color> colors);
    const std::vector<Vector2>& UV() const { return uv_; }
    bool SetUV(std::vector<Vector2> uv);

    // Replaces this mesh by the given submeshes, each moved by its matrix, as one submesh. A
    // channel any of them has is kept, with zero normals, white and (0, 0) for the others.
    // Missing meshes and submeshes are skipped with a warning.
    void CombineMeshes(const std::vector<CombineInstance>& instances);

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

    // The bytes of the vertex, normal, colour, texture-coordinate and index arrays.
    std::int64_t MemorySize() const;

    // Counts changes to the geometry, so a drawing device knows when to upload it again.
    std::uint64_t Version() const { return version_; }

private:
    template <class V>
    bool SetChannel(std::vector<V>& channel, std::vector<V> values, const char* what);

    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Color> colors_;
    std::vector<Vector2> uv_;
    std::vector<std::vector<int>> submeshes_{1};
    Bounds bounds_;
    std::uint64_t version_ = 0;
};

}  // namespace Platform
