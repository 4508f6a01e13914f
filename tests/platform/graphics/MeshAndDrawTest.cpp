/*
 * Exercises meshes, the frame's draw list, mesh and line renderers through small scenes whose
 * frames are driven by hand. One shared quad supplies vertices and submeshes to the first three
 * tests. A log capture is opened only after the valid calls, so its error counts cover just the
 * refused ones. The draw and renderer tests depend on order: draws are read between steps, and
 * assets are destroyed while the components that point at them live on.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/Component.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/LineRenderer.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/MeshFilter.h"
#include "platform/graphics/Renderer.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using Platform::Graphics;
using Platform::LogLevel;
using Platform::Matrix4x4;
using Platform::Mesh;
using Platform::Vector3;
using Testing::RT;

namespace {
// Submesh 1 alone uses vertex 3, so a test can invalidate it without touching submesh 0. The
// submesh count is set before the triangles because an index at or past the count is refused. Only
// vertex 2 has z = 1, which gives the bounds some depth.
std::unique_ptr<Mesh> Quad() {
    auto m = std::make_unique<Mesh>("quad");
    m->SetVertices({{-1, -2, 0}, {3, -2, 0}, {3, 4, 1}, {-1, 4, 0}});
    m->SetSubMeshCount(2);
    m->SetTriangles({0, 1, 2}, 0);
    m->SetTriangles({0, 2, 3}, 1);
    return m;
}
}  // namespace

TEST(Mesh, BoundsAndRefusedTriangles) {
    auto m = Quad();
    EXPECT_EQ(m->GetBounds(), Platform::Bounds::FromMinMax({-1, -2, 0}, {3, 4, 1}));
    EXPECT_EQ(m->Triangles(), (std::vector<int>{0, 1, 2, 0, 2, 3}));

    Testing::LogCapture cap;
    // Two indices make no whole triangle, vertex 4 is past 0..3, and submesh 2 is past 0..1. Each
    // refusal logs one error and leaves the earlier list as it was.
    EXPECT_FALSE(m->SetTriangles({0, 1}, 0));
    EXPECT_FALSE(m->SetTriangles({0, 1, 4}, 0));
    EXPECT_FALSE(m->SetTriangles({0, 1, 2}, 2));
    EXPECT_EQ(cap.Count(LogLevel::Error), 3u);
    EXPECT_EQ(m->GetTriangles(0), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(m->GetTriangles(5).empty());

    m->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});  // index 3 no longer exists
    // Submesh 1 held {0, 2, 3}, and one missing vertex empties its whole list. Submesh 0 needs
    // only vertices 0 to 2 and keeps its triangle.
    EXPECT_TRUE(m->GetTriangles(1).empty());
    EXPECT_EQ(m->GetTriangles(0), (std::vector<int>{0, 1, 2}));
}

TEST(Graphics, DrawsLastUntilTheNextFrameBegins) {
    auto mesh = Quad();
    auto mat = std::make_unique<Platform::Material>("m");
    // Draws once from the first-frame hook and once from every frame. Layer 1 and submesh 1 tell
    // the two draws apart in the list.
    struct Drawer : Platform::Component {
        Mesh* mesh = nullptr;
        void OnFirstFrame() override { Graphics::DrawMesh(mesh, Matrix4x4::Identity(), nullptr, 1); }
        void OnFrame() override { Graphics::DrawMesh(mesh, Matrix4x4::Identity(), nullptr, 2, nullptr, 1); }
    };

    Graphics::DrawMesh(mesh.get(), Matrix4x4::Translate({1, 2, 3}), mat.get(), 5);
    // A draw made between frames is listed at once, and the next step clears it as it begins.
    ASSERT_EQ(Graphics::FrameDraws().size(), 1u);
    EXPECT_EQ(Graphics::FrameDraws()[0].material.Get(), mat.get());
    EXPECT_EQ(Graphics::FrameDraws()[0].layer, 5);
    RT().Step(0.02);
    EXPECT_TRUE(Graphics::FrameDraws().empty());

    Platform::SceneObject::Create("d")->AddComponent<Drawer>()->mesh = mesh.get();
    RT().Step(0.02);
    ASSERT_EQ(Graphics::FrameDraws().size(), 2u);  // the first frame's draw survives its frame
    EXPECT_EQ(Graphics::FrameDraws()[0].layer, 1);
    EXPECT_EQ(Graphics::FrameDraws()[1].submeshIndex, 1);
    RT().Step(0.02);
    // The first-frame hook does not run again, so only the per-frame draw is left.
    EXPECT_EQ(Graphics::FrameDraws().size(), 1u);

    Testing::LogCapture cap;
    Graphics::DrawMesh(nullptr, Matrix4x4::Identity(), nullptr, 0);
    // Submesh 2 is past the quad's two. Neither refused call joins the list, which still holds the
    // one draw of the last step.
    Graphics::DrawMesh(mesh.get(), Matrix4x4::Identity(), nullptr, 0, nullptr, 2);
    EXPECT_EQ(cap.Count(LogLevel::Error), 2u);
    EXPECT_EQ(Graphics::FrameDraws().size(), 1u);
}

TEST(Renderers, MeshesAndMaterialsReadNoneOnceDestroyed) {
    auto o = Platform::SceneObject::Create("r");
    auto* filter = o->AddComponent<Platform::MeshFilter>();
    auto* renderer = o->AddComponent<Platform::MeshRenderer>();
    {
        // The mesh and material die at the end of this scope, while the filter and renderer
        // outlive them.
        auto mesh = Quad();
        auto a = std::make_unique<Platform::Material>("a");
        filter->SetSharedMesh(mesh.get());
        renderer->SetSharedMaterials({a.get(), nullptr});
        EXPECT_EQ(filter->SharedMesh(), mesh.get());
        EXPECT_EQ(renderer->SharedMaterial(), a.get());
        EXPECT_EQ(renderer->SharedMaterials().size(), 2u);
        ASSERT_EQ(renderer->SharedMaterialCount(), 2u);
        EXPECT_EQ(renderer->SharedMaterialAt(0), a.get());
        EXPECT_EQ(renderer->SharedMaterialAt(2), nullptr);  // past the list
    }
    EXPECT_EQ(filter->SharedMesh(), nullptr);
    // The slots stay and read null, so the count is still 2 and later materials would not shift to
    // other submesh positions.
    EXPECT_EQ(renderer->SharedMaterials(), (std::vector<Platform::Material*>{nullptr, nullptr}));
    EXPECT_EQ(renderer->SharedMaterialCount(), 2u);
    EXPECT_EQ(renderer->SharedMaterialAt(0), nullptr);
}

TEST(LineRenderer, PointsAndRefusedIndices) {
    auto* line = Platform::SceneObject::Create("l")->AddComponent<Platform::LineRenderer>();
    EXPECT_TRUE(line->UseWorldSpace());
    line->SetPositionCount(2);
    line->SetPosition(1, {1, 2, 3});
    EXPECT_EQ(line->GetPosition(0), Vector3::Zero());
    EXPECT_EQ(line->GetPosition(1), Vector3(1, 2, 3));
    Testing::LogCapture cap;
    // One refused write and one refused read give the two errors; the read falls back to zero.
    line->SetPosition(2, {9, 9, 9});
    EXPECT_EQ(line->GetPosition(-1), Vector3::Zero());
    EXPECT_EQ(cap.Count(LogLevel::Error), 2u);
    // Shrinking cuts from the end, so (1, 2, 3) goes and the untouched first point remains.
    line->SetPositionCount(1);
    EXPECT_EQ(line->GetPositions(), (std::vector<Vector3>{Vector3::Zero()}));
}
