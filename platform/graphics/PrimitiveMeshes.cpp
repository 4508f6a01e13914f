/*
 * Builds the built-in shapes as meshes in code. Make picks a shape by name and has a Builder
 * collect vertices and triangle indices: flat faces for the boxy shapes, rings turned about the y
 * axis for the round ones, and discs for the cylinder's ends. Dome only prepares rings, so its
 * output has to go through Revolve before there is any geometry. Finish then hands the collected
 * lists to a new mesh.
 */
#include "platform/graphics/PrimitiveMeshes.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/math/MathUtils.h"

namespace Platform::PrimitiveMeshes {
namespace {

// Has to agree with the branches of Make: a name listed here without a branch there passes IsName
// but yields no mesh.
constexpr std::string_view kNames[] = {"Cube", "Plane", "Quad", "Cylinder", "Sphere", "Capsule"};

// The three vertex lists grow together through Add, so one index means the same vertex in each of
// them, and the triangles store those indices.
struct Builder {
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<int> tris;

    int Add(const Vector3& p, const Vector3& normal, const Vector2& t) {
        v.push_back(p);
        n.push_back(normal);
        uv.push_back(t);
        return static_cast<int>(v.size()) - 1;
    }
    void Quad(int a, int b, int c, int d) { tris.insert(tris.end(), {a, b, c, a, c, d}); }

    // A flat face: the centre, two half-edge vectors and its normal.
    void Face(const Vector3& c, const Vector3& u, const Vector3& w, const Vector3& normal) {
        // The cross product of u and w has to point against the normal, which fixes the winding.
        // For the cube's +x face, (0, 0, h) x (0, h, 0) = (-h*h, 0, 0).
        const int a = Add(c - u - w, normal, {0, 0});
        const int b = Add(c + u - w, normal, {1, 0});
        const int d = Add(c + u + w, normal, {1, 1});
        const int e = Add(c - u + w, normal, {0, 1});
        Quad(a, b, d, e);
    }

    // Rings of a surface of revolution about y: (radius, y, normal's radial and y parts) per ring.
    struct Ring {
        float radius, y, nr, ny;
    };
    void Revolve(const std::vector<Ring>& rings, int segments) {
        // Indices start from the vertices already present, so a surface can be added after other
        // parts.
        const int base = static_cast<int>(v.size());
        for (std::size_t r = 0; r < rings.size(); ++r) {
            // One vertex more than there are segments: the last repeats the first position with u
            // = 1 instead of 0, so the texture does not run backwards across the seam. With 24
            // segments a ring has 25 vertices.
            for (int s = 0; s <= segments; ++s) {
                const float a = 2.0f * PI * static_cast<float>(s) / static_cast<float>(segments);
                const float x = std::cos(a), z = std::sin(a);
                const Ring& g = rings[r];
                Add({g.radius * x, g.y, g.radius * z}, Vector3(g.nr * x, g.ny, g.nr * z).Normalized(),
                    {static_cast<float>(s) / static_cast<float>(segments),
                     static_cast<float>(r) / static_cast<float>(rings.size() - 1)});
            }
        }
        const int stride = segments + 1;
        // At a pole (a ring of radius 0) one triangle of each quad would have no area.
        for (std::size_t r = 0; r + 1 < rings.size(); ++r)
            for (int s = 0; s < segments; ++s) {
                // The ring above starts one stride later, so a + stride lies over a. Rings have to
                // be given from bottom to top, or the triangles turn inside out.
                const int a = base + static_cast<int>(r) * stride + s;
                // Compared with a small number because the cosine at a pole seldom comes out as
                // exactly 0 in floats.
                if (rings[r].radius > 1e-6f) tris.insert(tris.end(), {a, a + 1, a + 1 + stride});
                if (rings[r + 1].radius > 1e-6f) tris.insert(tris.end(), {a, a + 1 + stride, a + stride});
            }
    }

    // A flat disc at height y facing up (+1) or down (-1).
    void Cap(float y, float radius, float facing, int segments) {
        const Vector3 normal(0, facing, 0);
        const int centre = Add({0, y, 0}, normal, {0.5f, 0.5f});
        for (int s = 0; s <= segments; ++s) {
            const float a = 2.0f * PI * static_cast<float>(s) / static_cast<float>(segments);
            Add({radius * std::cos(a), y, radius * std::sin(a)}, normal,
                {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        }
        for (int s = 0; s < segments; ++s) tris.insert(tris.end(), {centre, centre + 1 + s, centre + 2 + s});
    }

    // A half sphere's rings from its equator at `y` towards the pole in direction `facing`.
    void Dome(std::vector<Ring>& rings, float y, float radius, float facing, int steps, bool fromPole) {
        for (int i = 0; i <= steps; ++i) {
            // k = 0 is the equator and k = steps the pole; fromPole reverses the order so a lower
            // half still runs upwards. With y 0.5, radius 0.5, 6 steps and k = 3, the angle is 45
            // degrees, giving radius 0.354 at height 0.854.
            const int k = fromPole ? steps - i : i;
            const float a = 0.5f * PI * static_cast<float>(k) / static_cast<float>(steps);
            rings.push_back({radius * std::cos(a), y + facing * radius * std::sin(a), std::cos(a), facing * std::sin(a)});
        }
    }

    std::unique_ptr<Mesh> Finish(std::string_view name) {
        auto mesh = std::make_unique<Mesh>(std::string(name));
        mesh->SetVertices(std::move(v));
        mesh->SetNormals(std::move(n));
        mesh->SetUV(std::move(uv));
        mesh->SetTriangles(std::move(tris));
        return mesh;
    }
};

constexpr int kSegments = 24;

}  // namespace

bool IsName(std::string_view name) {
    for (std::string_view n : kNames)
        if (n == name) return true;
    return false;
}

std::unique_ptr<Mesh> Make(std::string_view name) {
    Builder b;
    if (name == "Cube") {
        const float h = 0.5f;
        b.Face({h, 0, 0}, {0, 0, h}, {0, h, 0}, {1, 0, 0});
        b.Face({-h, 0, 0}, {0, 0, -h}, {0, h, 0}, {-1, 0, 0});
        b.Face({0, h, 0}, {h, 0, 0}, {0, 0, h}, {0, 1, 0});
        b.Face({0, -h, 0}, {h, 0, 0}, {0, 0, -h}, {0, -1, 0});
        b.Face({0, 0, h}, {-h, 0, 0}, {0, h, 0}, {0, 0, 1});
        b.Face({0, 0, -h}, {h, 0, 0}, {0, h, 0}, {0, 0, -1});
    } else if (name == "Plane") {
        b.Face({0, 0, 0}, {5, 0, 0}, {0, 0, 5}, {0, 1, 0});
    } else if (name == "Quad") {
        b.Face({0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
    } else if (name == "Cylinder") {
        // The side and the caps meet at the same positions but keep separate vertices, because
        // their normals differ.
        b.Revolve({{0.5f, -1, 1, 0}, {0.5f, 1, 1, 0}}, kSegments);
        b.Cap(1, 0.5f, 1, kSegments);
        b.Cap(-1, 0.5f, -1, kSegments);
    } else if (name == "Sphere") {
        std::vector<Builder::Ring> rings;
        b.Dome(rings, 0, 0.5f, -1, kSegments / 2, true);
        rings.pop_back();  // the equator is the first ring of the upper half
        b.Dome(rings, 0, 0.5f, 1, kSegments / 2, false);
        b.Revolve(rings, kSegments);
    } else if (name == "Capsule") {
        std::vector<Builder::Ring> rings;
        // Both equators stay, at -0.5 and 0.5: the band Revolve puts between them is the straight
        // side.
        b.Dome(rings, -0.5f, 0.5f, -1, kSegments / 4, true);
        b.Dome(rings, 0.5f, 0.5f, 1, kSegments / 4, false);
        b.Revolve(rings, kSegments);
    } else {
        return nullptr;
    }
    return b.Finish(name);
}

}  // namespace Platform::PrimitiveMeshes
