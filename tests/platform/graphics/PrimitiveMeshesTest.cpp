/*
 * Checks the built-in meshes in two ways: as geometry made directly by name, and as shared assets
 * reached through resource loading and scene templates. The geometry test runs one set of checks
 * over a table of shapes. The asset test writes templates to a temporary asset folder and compares
 * mesh pointers, which works because a name gives the same mesh each time it is loaded.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../assets/TempAssets.h"
#include "platform/assets/Resources.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/MeshFilter.h"
#include "platform/graphics/PrimitiveMeshes.h"
#include "platform/SceneObject.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using Platform::Mesh;
using Platform::Resources;
using Platform::Vector3;

namespace {

struct Shape {
    const char* name;
    Vector3 size;  // of the bounds
};

// Every built-in shape: whole triangles on its own vertices, unit normals, one texture
// coordinate per vertex, and the size scene content relies on.
TEST(PrimitiveMeshes, EachShapeIsWholeAndOfItsSize) {
    const Shape shapes[] = {{"Cube", {1, 1, 1}},     {"Plane", {10, 0, 10}},  {"Quad", {1, 1, 0}},
                            {"Cylinder", {1, 2, 1}}, {"Sphere", {1, 1, 1}},   {"Capsule", {1, 2, 1}}};
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        // A failed ASSERT leaves the whole test, so the shapes after it go unchecked; the EXPECT
        // lines below let the loop go on.
        ASSERT_TRUE(Platform::PrimitiveMeshes::IsName(s.name));
        std::unique_ptr<Mesh> m = Platform::PrimitiveMeshes::Make(s.name);
        ASSERT_NE(m, nullptr);
        const auto& v = m->Vertices();
        ASSERT_FALSE(v.empty());
        EXPECT_EQ(m->Normals().size(), v.size());
        // Normals and texture coordinates are matched to vertices by index, so their counts must
        // agree.
        EXPECT_EQ(m->UV().size(), v.size());
        const auto tris = m->Triangles();
        ASSERT_FALSE(tris.empty());
        EXPECT_EQ(tris.size() % 3, 0u);
        for (const Vector3& n : m->Normals()) EXPECT_NEAR(n.Magnitude(), 1.0f, 1e-4f);
        const Vector3 size = m->GetBounds().Size();
        EXPECT_NEAR(size.x, s.size.x, 1e-4f);
        EXPECT_NEAR(size.y, s.size.y, 1e-4f);
        EXPECT_NEAR(size.z, s.size.z, 1e-4f);
        // Size alone would pass for a shape that is shifted, so the centre must also lie at the
        // origin.
        EXPECT_NEAR(m->GetBounds().center.Magnitude(), 0.0f, 1e-4f);
        // No degenerate triangles: each has some area.
        for (std::size_t i = 0; i < tris.size(); i += 3) {
            // The cross product of two edges is twice the triangle's area. Edges (1, 0, 0) and (0,
            // 1, 0) give length 1, while (1, 0, 0) and (2, 0, 0) lie on one line and give 0.
            const Vector3 e1 = v[tris[i + 1]] - v[tris[i]], e2 = v[tris[i + 2]] - v[tris[i]];
            if (Vector3::Cross(e1, e2).Magnitude() <= 1e-8f) {
                // One report per shape is enough; the break leaves only the triangle loop.
                ADD_FAILURE() << "degenerate triangle at " << i;
                break;
            }
        }
    }
    EXPECT_FALSE(Platform::PrimitiveMeshes::IsName("Teapot"));
    EXPECT_EQ(Platform::PrimitiveMeshes::Make("Teapot"), nullptr);
}

TEST(PrimitiveMeshes, ResourcesGiveOneMeshPerNameAndScenesNameThem) {
    Mesh* cube = Resources::LoadMesh("Cube");
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(Resources::LoadMesh("Cube"), cube);
    EXPECT_EQ(Resources::NameOf(cube), "Cube");
    {
        Testing::LogCapture cap;
        EXPECT_EQ(Resources::LoadMesh("Teapot"), nullptr);
        EXPECT_TRUE(cap.Has(Platform::LogLevel::Error, "\"Teapot\" is not a built-in mesh"));
    }

    Testing::TempAssets assets;
    // The root and its child each name a mesh by asset, so both levels of the template have to
    // resolve their field.
    assets.Write("Resources/Box.template.json", R"({"format": "template", "root": {"name": "Box",
      "components": [{"type": "Platform::MeshFilter", "fields": {"sharedMesh": {"asset": "Cube"}}}],
      "children": [{"name": "Ball", "components": [
        {"type": "Platform::MeshFilter", "fields": {"sharedMesh": {"asset": "Sphere"}}}]}]}})");
    Platform::SceneObject* box = Resources::LoadTemplate("Box");
    ASSERT_NE(box, nullptr);
    // The same pointer as the direct load: the template refers to the shared mesh and gets no
    // copy.
    EXPECT_EQ(box->GetComponent<Platform::MeshFilter>()->SharedMesh(), cube);
    Platform::SceneObject* ball = box->GetTransform()->Find("Ball")->GetSceneObject();
    EXPECT_EQ(ball->GetComponent<Platform::MeshFilter>()->SharedMesh(), Resources::LoadMesh("Sphere"));

    Testing::LogCapture cap;
    assets.Write("Resources/Odd.template.json", R"({"format": "template", "root": {"name": "Odd",
      "components": [{"type": "Platform::MeshFilter", "fields": {"sharedMesh": {"asset": "Teapot"}}}]}})");
    Resources::LoadTemplate("Odd");
    // An unknown mesh name inside a template is reported with that name in the error.
    EXPECT_TRUE(cap.Has(Platform::LogLevel::Error, "Teapot"));
}

}  // namespace
