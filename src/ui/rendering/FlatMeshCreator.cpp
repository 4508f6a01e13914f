/*
 * Builds a flat grid mesh from a size, a quad size and two axes. The sizes are checked first, then
 * the quad counts are rounded up, the vertices laid out row by row from the top left, and the
 * triangles index them in that same order.
 */
#include "ui/rendering/FlatMeshCreator.h"

#include <cmath>
#include <limits>
#include <vector>

#include "platform/Log.h"

namespace VeltoEngine {

namespace {
bool AboveZero(float v) { return std::isfinite(v) && v > 0.0f; }
}  // namespace

std::shared_ptr<Platform::Mesh> FlatMeshCreator::CreateMesh(const MeshParameters& p, std::pair<int, int>& resOut) {
    resOut = {0, 0};
    const float across = p._meshSize.x / p._quadSize.x, down = p._meshSize.y / p._quadSize.y;
    // The limit on the quad count keeps the later int arithmetic in range: at 6 indices a quad, an
    // eighth of the int maximum still leaves room for all indices and vertex numbers.
    if (!AboveZero(p._meshSize.x) || !AboveZero(p._meshSize.y) || !AboveZero(p._quadSize.x) ||
        !AboveZero(p._quadSize.y) || !std::isfinite(across) || !std::isfinite(down) ||
        std::ceil(across) * std::ceil(down) > static_cast<float>(std::numeric_limits<int>::max() / 8)) {
        Platform::Log::Error("[FlatMeshCreator] CreateMesh: Sizes must be above 0");
        return nullptr;
    }
    // Rounding up covers the whole size: 2.5 across with quads of 1 gives 3 quads. The vertices
    // then run from -1.25 to 1.75, which is 0.5 past the right edge.
    const int c = static_cast<int>(std::ceil(across));
    const int r = static_cast<int>(std::ceil(down));
    // With the default axes this is (0, 0, -1), so the grid faces along negative z.
    const Platform::Vector3 normal = Platform::Vector3::Cross(p._yAxis, p._xAxis);
    const Platform::Vector3 start = p._xAxis * (-0.5f * p._meshSize.x) + p._yAxis * (0.5f * p._meshSize.y);

    const std::size_t count = static_cast<std::size_t>(c + 1) * static_cast<std::size_t>(r + 1);
    std::vector<Platform::Vector3> vertices;
    std::vector<Platform::Vector2> uv;
    vertices.reserve(count);
    uv.reserve(count);
    for (int j = 0; j <= r; ++j) {
        for (int i = 0; i <= c; ++i) {
            const float x = static_cast<float>(i) * p._quadSize.x, y = static_cast<float>(j) * p._quadSize.y;
            vertices.push_back(start + p._xAxis * x - p._yAxis * y);
            // Rows go downwards while v grows upwards, so j is flipped: the bottom row has v 0.
            // One texture repeat spans _textureSize.
            uv.emplace_back(x / p._textureSize.x, static_cast<float>(r - j) * p._quadSize.y / p._textureSize.y);
        }
    }
    std::vector<int> triangles;
    triangles.reserve(static_cast<std::size_t>(c) * static_cast<std::size_t>(r) * 6);
    for (int j = 0; j < r; ++j) {
        for (int i = 0; i < c; ++i) {
            // A row holds c + 1 vertices, so t + c + 1 lies directly below t. With c = 3 the first
            // quad gives the triangles 0, 1, 4 and 1, 5, 4, both wound the same way.
            const int t = j * (c + 1) + i;
            triangles.insert(triangles.end(), {t, t + 1, t + c + 1, t + 1, t + c + 2, t + c + 1});
        }
    }

    auto mesh = std::make_shared<Platform::Mesh>("FlatMesh");
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::vector<Platform::Vector3>(count, normal));
    mesh->SetColors(std::vector<Platform::Color>(count, Platform::Color::White()));
    mesh->SetUV(std::move(uv));
    mesh->SetTriangles(std::move(triangles));
    resOut = {c, r};
    return mesh;
}

}  // namespace VeltoEngine
