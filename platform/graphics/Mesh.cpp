/*
 * Keeps the vertex list, its optional channels and the triangle lists of a mesh consistent with
 * one another. The vertex list leads: a channel is either empty or as long as it, and triangle
 * indices must lie inside it, so vertices are set before channels and triangles. SetVertices drops
 * what no longer fits, while the other setters refuse bad input. CombineMeshes gathers other
 * meshes into new arrays and then replaces its own. Methods that change geometry raise the
 * version; changing only the bounds does not.
 */
#include "platform/graphics/Mesh.h"

#include <algorithm>
#include <string>

#include "platform/Log.h"
#include "platform/assets/LoadedAssets.h"

namespace Platform {

Mesh::Mesh(std::string name) {
    SetName(std::move(name));
    LoadedAssets::Track(*this, AssetKind::Mesh, [this] { return MemorySize(); });
}

std::int64_t Mesh::MemorySize() const {
    std::size_t bytes = vertices_.size() * sizeof(Vector3) + normals_.size() * sizeof(Vector3) +
                        colors_.size() * sizeof(Color) + uv_.size() * sizeof(Vector2);
    for (const auto& list : submeshes_) bytes += list.size() * sizeof(int);
    return static_cast<std::int64_t>(bytes);
}

void Mesh::SetVertices(std::vector<Vector3> vertices) {
    ++version_;
    vertices_ = std::move(vertices);
    const int n = static_cast<int>(vertices_.size());
    for (auto& list : submeshes_) {
        // One index too high drops the submesh's whole list: going from 8 vertices to 6, a list
        // that uses index 7 is emptied, while one that uses 0 to 5 stays. The emptied submesh
        // still counts, so the numbers of the others do not shift.
        const bool stale = std::any_of(list.begin(), list.end(), [n](int i) { return i >= n; });
        if (stale) {
            Log::Warning("[Mesh] SetVertices: triangles of " + Name() + " point past the new vertices and are dropped",
                         this);
            list.clear();
        }
    }
    const std::size_t count = vertices_.size();
    auto drop = [&](auto& channel, const char* what) {
        // A channel of the right length is kept, so moving the vertices without changing their
        // number preserves normals, colours and coordinates, though the normals are not
        // recalculated.
        if (channel.empty() || channel.size() == count) return;
        Log::Warning(std::string("[Mesh] SetVertices: the ") + what + " of " + Name() +
                         " no longer match the vertices and are dropped",
                     this);
        channel.clear();
    };
    drop(normals_, "normals");
    drop(colors_, "colours");
    drop(uv_, "texture coordinates");
    // This also replaces bounds given earlier through SetBounds.
    RecalculateBounds();
}

template <class V>
bool Mesh::SetChannel(std::vector<V>& channel, std::vector<V> values, const char* what) {
    ++version_;
    // An empty list is refused too while the mesh has vertices, so this cannot be used to remove a
    // channel.
    if (values.size() != vertices_.size()) {
        Log::Error("[Mesh] " + std::to_string(values.size()) + " " + what + " for the " +
                       std::to_string(vertices_.size()) + " vertices of " + Name(),
                   this);
        return false;
    }
    channel = std::move(values);
    return true;
}

bool Mesh::SetNormals(std::vector<Vector3> normals) { return SetChannel(normals_, std::move(normals), "normals"); }
bool Mesh::SetColors(std::vector<Color> colors) { return SetChannel(colors_, std::move(colors), "colours"); }
bool Mesh::SetUV(std::vector<Vector2> uv) { return SetChannel(uv_, std::move(uv), "texture coordinates"); }

void Mesh::CombineMeshes(const std::vector<CombineInstance>& instances) {
    ++version_;
    std::vector<const CombineInstance*> used;
    // The channels needed are settled before any vertex is copied. If only the second mesh has
    // colours, the first must already be given white ones, or the colour array would end up
    // shorter than the vertices.
    bool normals = false, colors = false, uv = false;
    for (const CombineInstance& ci : instances) {
        if (!Platform::IsAlive(ci.mesh) || ci.subMeshIndex < 0 || ci.subMeshIndex >= ci.mesh->SubMeshCount()) {
            Log::Warning("[Mesh] CombineMeshes: a missing mesh or submesh is skipped", this);
            continue;
        }
        used.push_back(&ci);
        normals = normals || !ci.mesh->normals_.empty();
        colors = colors || !ci.mesh->colors_.empty();
        uv = uv || !ci.mesh->uv_.empty();
    }
    std::vector<Vector3> v, n;
    std::vector<Color> c;
    std::vector<Vector2> t;
    std::vector<int> tris;
    for (const CombineInstance* ci : used) {
        const Mesh& m = *ci->mesh;
        // Indices count from the start of their own mesh, so they are shifted by the vertices
        // gathered before it: after a mesh of 4 vertices, index 2 of the next becomes 6.
        const int base = static_cast<int>(v.size());
        // Normals need the inverse transpose to stay perpendicular under uneven scaling. With a
        // scale of (2, 1, 1), the normal direction (1, 1, 0) becomes (0.5, 1, 0) and is then
        // normalised; the plain matrix would tilt it the wrong way.
        const Matrix4x4 normalMatrix = Matrix4x4::Transpose(Matrix4x4::Inverse(ci->transform));
        // All vertices of the mesh are copied, not just those its submesh uses, so its indices
        // need no remapping. Two submeshes of one mesh therefore bring its vertices in twice.
        for (std::size_t i = 0; i < m.vertices_.size(); ++i) {
            v.push_back(ci->transform.MultiplyPoint3x4(m.vertices_[i]));
            if (normals)
                n.push_back(m.normals_.empty() ? Vector3::Zero() : normalMatrix.MultiplyVector(m.normals_[i]).Normalized());
            if (colors) c.push_back(m.colors_.empty() ? Color::White() : m.colors_[i]);
            if (uv) t.push_back(m.uv_.empty() ? Vector2() : m.uv_[i]);
        }
        for (int i : m.GetTriangles(ci->subMeshIndex)) tris.push_back(base + i);
    }
    // Clearing waits until everything is gathered, because this mesh may itself be among the
    // instances. It also leaves exactly one submesh, which the write to submeshes_[0] relies on.
    // If every instance was skipped, the mesh ends up empty.
    Clear();
    vertices_ = std::move(v);
    normals_ = std::move(n);
    colors_ = std::move(c);
    uv_ = std::move(t);
    submeshes_[0] = std::move(tris);
    RecalculateBounds();
}

void Mesh::SetSubMeshCount(int count) {
    ++version_;
    // Lowering the count discards the last submeshes together with their triangles.
    submeshes_.resize(static_cast<std::size_t>(std::max(1, count)));
}

const std::vector<int>& Mesh::GetTriangles(int submesh) const {
    // The list is static so that the returned reference stays valid after the call.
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
    ++version_;
    if (submesh < 0 || submesh >= SubMeshCount()) {
        Log::Error("[Mesh] SetTriangles: " + Name() + " has no submesh " + std::to_string(submesh), this);
        return false;
    }
    // An empty list passes this check and the next, which makes it the way to empty a submesh.
    if (triangles.size() % 3 != 0) {
        Log::Error("[Mesh] SetTriangles: " + std::to_string(triangles.size()) + " indices are not whole triangles",
                   this);
        return false;
    }
    const int n = static_cast<int>(vertices_.size());
    // Every index is checked before the list is stored, so a bad one near the end cannot leave the
    // submesh half replaced.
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
    // The box starts at a real vertex, not at zero: for x values from 5 to 8, starting at zero
    // would stretch it to 0..8.
    Vector3 lo = vertices_.front(), hi = vertices_.front();
    for (const Vector3& v : vertices_) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
}

void Mesh::Clear() {
    ++version_;
    vertices_.clear();
    normals_.clear();
    colors_.clear();
    uv_.clear();
    // One empty submesh remains, so SetTriangles with its default submesh 0 works straight after a
    // clear.
    submeshes_.assign(1, {});
    bounds_ = Bounds();
}

}  // namespace Platform
