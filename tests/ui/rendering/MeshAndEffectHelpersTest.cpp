/*
 * Checks four separate rendering helpers: a flat grid builder, a holder of effect templates, a
 * mesh merger and a camera image effect. The grid tests call a static function and compare the
 * returned mesh with worked values. The others place components on scene objects, step the runtime
 * by hand where a frame is needed, and read the result from the component, its object or the list
 * of blits recorded for the frame. The sections share only the frame length and do not depend on
 * each other.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/MeshFilter.h"
#include "platform/graphics/Shader.h"
#include "support/LogCapture.h"
#include "support/MathExpect.h"
#include "support/TestRuntime.h"
#include "ui/rendering/FlatMeshCreator.h"
#include "ui/rendering/MeshCombiner.h"
#include "ui/rendering/ParticleManager.h"
#include "ui/rendering/SSAO_GI_VIBRANCE.h"

using Platform::LogLevel;
using Platform::SceneObject;
using Platform::Vector2;
using Platform::Vector3;
using Testing::RT;
using VeltoEngine::FlatMeshCreator;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// ---------------------------------------------------------------- FlatMeshCreator

struct GridCase {
    const char* name;
    FlatMeshCreator::MeshParameters params;
    std::vector<Vector3> vertices;  // empty: only the corners below are checked
    std::vector<Vector2> uv;
    // A prefix of the index list; the test compares as many indices as are given here, which is
    // enough to fix the winding and the row stride.
    std::vector<int> firstTriangles;
    // One value for the whole grid, as a flat mesh has the same normal at each vertex.
    Vector3 normal;
    // Counts of quads across and down, not of vertices; a side with n quads has n + 1 vertices.
    std::pair<int, int> res;
    // Opposite corners of the grid, checked even when the full vertex list is left empty.
    Vector3 firstVertex, lastVertex;
};
// Keeps failure messages to the case's name instead of a dump of the struct.
void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

// Sets only the size and the up axis; the quad size keeps its default, which the expected counts
// below rely on.
FlatMeshCreator::MeshParameters Params(Vector2 meshSize, Vector3 yAxis = {0, 1, 0}) {
    FlatMeshCreator::MeshParameters p;
    p._meshSize = meshSize;
    p._yAxis = yAxis;
    return p;
}

class FlatGrid : public testing::TestWithParam<GridCase> {};

TEST_P(FlatGrid, Builds) {
    const GridCase& c = GetParam();
    // Starts with counts no mesh can have, so a call that never wrote the result would be noticed.
    std::pair<int, int> res{-1, -1};
    auto mesh = FlatMeshCreator::CreateMesh(c.params, res);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(res, c.res);
    // For 3 by 1 quads this gives 4 * 2 = 8 vertices.
    const std::size_t count = static_cast<std::size_t>(c.res.first + 1) * static_cast<std::size_t>(c.res.second + 1);
    ASSERT_EQ(mesh->Vertices().size(), count);
    // A case that lists vertices must also list as many UV pairs, since both are read with the
    // same index.
    if (!c.vertices.empty()) {
        for (std::size_t i = 0; i < count; ++i) {
            Testing::ExpectVecNear(mesh->Vertices()[i], c.vertices[i]);
            EXPECT_NEAR(mesh->UV()[i].x, c.uv[i].x, 1e-6f) << i;
            EXPECT_NEAR(mesh->UV()[i].y, c.uv[i].y, 1e-6f) << i;
        }
    }
    Testing::ExpectVecNear(mesh->Vertices().front(), c.firstVertex);
    Testing::ExpectVecNear(mesh->Vertices().back(), c.lastVertex);
    const std::vector<int>& tris = mesh->GetTriangles(0);
    // Two triangles of three indices make six per quad, so 3 by 1 quads need 18.
    EXPECT_EQ(tris.size(), static_cast<std::size_t>(c.res.first * c.res.second * 6));
    EXPECT_EQ(std::vector<int>(tris.begin(), tris.begin() + static_cast<long>(c.firstTriangles.size())), c.firstTriangles);
    ASSERT_EQ(mesh->Normals().size(), count);
    for (const Vector3& n : mesh->Normals()) Testing::ExpectVecNear(n, c.normal);
    ASSERT_EQ(mesh->Colors().size(), count);
    EXPECT_EQ(mesh->Colors().front(), Platform::Color::White());
}

// In PartQuadAcross a width of 2.5 needs 3 quads. The left edge stays at -2.5 / 2 = -1.25 and the
// right one lands at -1.25 + 3 = 1.75. A row then has 4 vertices, so the first quad uses 0, 1, 4
// and 1, 5, 4. Horizontal has 3 vertices to a row, which gives 0, 1, 3 and 1, 4, 3.
INSTANTIATE_TEST_SUITE_P(
    FlatMeshCreator, FlatGrid,
    testing::Values(
        GridCase{"Defaults",
                 Params({1, 1}),
                 {{-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}},
                 {{0, 1}, {1, 1}, {0, 0}, {1, 0}},
                 {0, 1, 2, 1, 3, 2},
                 {0, 0, -1},
                 {1, 1},
                 {-0.5f, 0.5f, 0},
                 {0.5f, -0.5f, 0}},
        // Whole quads: the grid reaches past the size on the right.
        GridCase{"PartQuadAcross", Params({2.5f, 1}), {}, {}, {0, 1, 4, 1, 5, 4, 1, 2, 5}, {0, 0, -1}, {3, 1},
                 {-1.25f, 0.5f, 0}, {1.75f, -0.5f, 0}},
        // Flat in the horizontal plane, rows running towards -z.
        GridCase{"Horizontal", Params({2, 2}, {0, 0, 1}), {}, {}, {0, 1, 3, 1, 4, 3}, {0, 1, 0}, {2, 2},
                 {-1, 0, 1}, {1, 0, -1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FlatMeshCreator, SizesNotAboveZeroAreRefused) {
    struct Bad {
        Vector2 mesh, quad;
    };
    // Covers a zero quad side, a zero mesh side, a negative mesh side and a quad side of 1e-30.
    // The last is above zero yet still refused, so a size that is merely tiny counts as zero too.
    for (const Bad& b : {Bad{{1, 1}, {0, 1}}, Bad{{0, 1}, {1, 1}}, Bad{{1, -2}, {1, 1}}, Bad{{1, 1}, {1, 1e-30f}}}) {
        // Opened inside the loop, so each bad pair has to log the message itself.
        Testing::LogCapture cap;
        FlatMeshCreator::MeshParameters p;
        p._meshSize = b.mesh;
        p._quadSize = b.quad;
        // Starts non-zero to show that a refusal resets the counts and does not leave the caller's
        // old ones.
        std::pair<int, int> res{5, 5};
        EXPECT_EQ(FlatMeshCreator::CreateMesh(p, res), nullptr);
        EXPECT_EQ(res, (std::pair<int, int>{0, 0}));
        EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[FlatMeshCreator] CreateMesh: Sizes must be above 0"));
    }
}

// ---------------------------------------------------------------- ParticleManager

TEST(ParticleManager, GettersAnswerTheFirstLiveManagersTemplates) {
    EXPECT_EQ(ParticleManager::GetPaintImpactFX(), nullptr);  // no instance
    EXPECT_EQ(ParticleManager::Get_RandomHitFX(), nullptr);

    auto* first = SceneObject::Create("particles")->AddComponent<ParticleManager>();
    std::vector<SceneObject*> fx;
    for (int i = 0; i < 11; ++i) fx.push_back(SceneObject::Create("fx" + std::to_string(i)));
    // The position in this list ties three things together: field i receives object i, and getter
    // i further down must answer it.
    ParticleManager::Template* fields[] = {&first->_paintImpactFX,     &first->_heliFloorFX,
                                           &first->_celebrateConfettiFX, &first->_colorChangeFX,
                                           &first->_dustChunkRevealFX, &first->_bloodFX,
                                           &first->_dustImpactFX,      &first->_finalBlowHitFX,
                                           &first->_collectItemFX,     &first->_grassPullFX,
                                           &first->_footStepDustFX};
    for (std::size_t i = 0; i < 11; ++i) fields[i]->Reset(fx[i]);
    EXPECT_EQ(ParticleManager::GetPaintImpactFX(), nullptr);  // not live before its first frame
    RT().Step(kFrame);

    // Arrives while the first manager is live, so it must not take over; its different template
    // would show if the getters read from it.
    auto* second = SceneObject::Create("second")->AddComponent<ParticleManager>();
    second->_paintImpactFX = SceneObject::Create("other");
    RT().Step(kFrame);
    ASSERT_EQ(ParticleManager::_pInstance(), first);

    using Getter = SceneObject* (*)();
    // Pairs with the field list by position and not by name: Get_DustTrailFX answers _bloodFX, and
    // Get_PushedBackDustFX answers _dustImpactFX. Keep both lists in step when adding an entry.
    const Getter getters[] = {&ParticleManager::GetPaintImpactFX,      &ParticleManager::Get_HeliFloorFX,
                              &ParticleManager::Get_CelebrateConfettiFX, &ParticleManager::Get_ColorChangeFX,
                              &ParticleManager::Get_DustChunkRevealFX,  &ParticleManager::Get_DustTrailFX,
                              &ParticleManager::Get_PushedBackDustFX,   &ParticleManager::Get_FinalBlowHitFX,
                              &ParticleManager::Get_CollectItemFX,      &ParticleManager::Get_GrassPullFX,
                              &ParticleManager::Get_FootstepDustFX};
    for (std::size_t i = 0; i < 11; ++i) EXPECT_EQ(getters[i](), fx[i]) << i;

    EXPECT_EQ(ParticleManager::Get_RandomHitFX(), nullptr);  // no hits
    first->_hits = {fx[0], fx[1], fx[2]};
    std::vector<SceneObject*> picks, again;
    // Seeding twice with the same value must give the same 30 picks, which shows that the choice
    // draws on the platform's random state. It also makes the coverage check below repeatable.
    Platform::Random::InitState(7);
    for (int i = 0; i < 30; ++i) picks.push_back(ParticleManager::Get_RandomHitFX());
    Platform::Random::InitState(7);
    for (int i = 0; i < 30; ++i) again.push_back(ParticleManager::Get_RandomHitFX());
    EXPECT_EQ(picks, again);
    // With three hits and 30 picks, each hit has to turn up, including the first and the last of
    // the list.
    for (SceneObject* hit : {fx[0], fx[1], fx[2]}) EXPECT_NE(std::find(picks.begin(), picks.end(), hit), picks.end());

    // Removing the manager that is not the current one must leave the instance alone. Removing the
    // current one then clears it, and the getters go back to null.
    RT().Destroy(second->GetSceneObject(), true);
    EXPECT_EQ(ParticleManager::_pInstance(), first);
    RT().Destroy(first->GetSceneObject(), true);
    EXPECT_EQ(ParticleManager::_pInstance(), nullptr);
    EXPECT_EQ(ParticleManager::Get_FootstepDustFX(), nullptr);
}

// ---------------------------------------------------------------- MeshCombiner

TEST(MeshCombiner, MergesTheMeshesBelowOnlyWhileEditing) {
    auto quad = std::make_shared<Platform::Mesh>("quad");
    // A single triangle, so each source adds three vertices and three indices to the merged mesh.
    quad->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    quad->SetTriangles({0, 1, 2});

    SceneObject* root = SceneObject::Create("root");
    // Placed away from the origin so that vertices relative to the root differ from world
    // positions; in world space the first one would have x = 10.
    root->GetTransform()->SetPosition({10, 0, 0});
    auto* combiner = root->AddComponent<MeshCombiner>();
    SceneObject* a = SceneObject::Create("a");
    a->GetTransform()->SetParent(root->GetTransform(), false);
    a->GetTransform()->SetLocalPosition({0, 0, 5});
    a->AddComponent<Platform::MeshFilter>()->SetSharedMesh(quad.get());
    SceneObject* b = SceneObject::Create("b");
    b->GetTransform()->SetParent(root->GetTransform(), false);
    b->GetTransform()->SetLocalPosition({0, 2, 0});
    b->AddComponent<Platform::MeshFilter>()->SetSharedMesh(quad.get());
    // Has the same mesh but is inactive. Were it included, the merged mesh would have 9 vertices
    // instead of 6.
    SceneObject* off = SceneObject::Create("off");
    off->GetTransform()->SetParent(root->GetTransform(), false);
    off->AddComponent<Platform::MeshFilter>()->SetSharedMesh(quad.get());
    off->SetActive(false);

    EXPECT_EQ(combiner->CombineMeshSceneObjects(), nullptr);  // playing
    EXPECT_EQ(root->GetComponent<Platform::MeshFilter>(), nullptr);
    EXPECT_TRUE(a->ActiveSelf());

    RT().SetPlaying(false);
    Platform::Mesh* combined = combiner->CombineMeshSceneObjects();
    ASSERT_NE(combined, nullptr);
    ASSERT_EQ(combined->Vertices().size(), 6u);
    Testing::ExpectVecNear(combined->Vertices()[0], {0, 0, 5});  // relative to the root
    // Vertex 5 is the third one of "b": (0, 1, 0) moved by the local offset (0, 2, 0) gives (0, 3,
    // 0).
    Testing::ExpectVecNear(combined->Vertices()[5], {0, 3, 0});
    // The indices of the second mesh are shifted by the 3 vertices before it, so 0, 1, 2 become 3,
    // 4, 5.
    EXPECT_EQ(combined->GetTriangles(0), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(root->GetComponent<Platform::MeshFilter>()->SharedMesh(), combined);
    // The root keeps its place after the merge.
    Testing::ExpectVecNear(root->GetTransform()->Position(), {10, 0, 0});
    // The sources are switched off, as their triangles are now drawn from the root's mesh.
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_FALSE(b->ActiveSelf());
}

// ---------------------------------------------------------------- SSAO_GI_VIBRANCE

class Vibrance : public testing::Test {
protected:
    // Left out of any SetUp so that one test can run without the shader. The names and types here
    // match the values read back from the blit.
    void AddShader() {
        using T = Platform::ShaderPropertyType;
        Platform::Shader::Add(SSAO_GI_VIBRANCE::SHADER_NAME,
                              {{"intensity", T::Float}, {"spread", T::Float}, {"cutoff", T::Float},
                               {"threshold", T::Float}, {"offset", T::Vector}, {"tintColor", T::Color}});
    }
    // Gives the camera a depth mode before the effect is added, so tests can see whether the
    // effect adds its own flag or overwrites what was there. The camera is kept in the field for
    // later checks.
    SSAO_GI_VIBRANCE* MakeEffect() {
        SceneObject* o = SceneObject::Create("camera");
        camera = o->AddComponent<Platform::Camera>();
        camera->SetDepthTextureMode(Platform::DepthTextureMode::DepthNormals);
        return o->AddComponent<SSAO_GI_VIBRANCE>();
    }
    Platform::Camera* camera = nullptr;
};

TEST_F(Vibrance, DrawsTheImageThroughItsMaterialWithTheSettings) {
    AddShader();
    SSAO_GI_VIBRANCE* effect = MakeEffect();
    RT().Step(kFrame);
    // Depth is added to the mode the camera already had.
    EXPECT_EQ(camera->GetDepthTextureMode(),
              Platform::DepthTextureMode::DepthNormals | Platform::DepthTextureMode::Depth);
    Platform::Material* material = effect->_pMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->ShaderName(), "Hidden/SSAO_GI_VIBRANCE");

    // Holds a reference to the recorded list, so it is read again below before the next frame is
    // stepped.
    const auto& blits = Platform::Graphics::FrameBlits();
    ASSERT_EQ(blits.size(), 1u);
    const Platform::BlitCall& b = blits[0];
    EXPECT_EQ(b.material.Get(), material);
    ASSERT_NE(b.source.Get(), nullptr);
    ASSERT_NE(b.destination.Get(), nullptr);
    // Source and target must be different images, as the material reads one while writing the
    // other.
    EXPECT_NE(b.source.Get(), b.destination.Get());
    EXPECT_EQ(b.destination->Width(), camera->PixelWidth());
    // These are the component's default settings, since the test has not changed any of them yet.
    EXPECT_FLOAT_EQ(b.values.floats.at("intensity"), 0.579f);
    EXPECT_FLOAT_EQ(b.values.floats.at("spread"), 0.0081f);
    EXPECT_FLOAT_EQ(b.values.floats.at("cutoff"), 0.226f);
    EXPECT_FLOAT_EQ(b.values.floats.at("threshold"), 0.182f);
    const Platform::Vector4 offset = b.values.vectors.at("offset");
    EXPECT_FLOAT_EQ(offset.x, 0.006f);
    EXPECT_FLOAT_EQ(offset.y, 0.01f);
    EXPECT_FLOAT_EQ(offset.z, 0.0f);
    EXPECT_FLOAT_EQ(offset.w, 0.0f);
    EXPECT_EQ(b.values.colors.at("tintColor"), Platform::Color(0, 0, 0, 1));

    // The record is a copy: a later change shows in the next frame's blit only.
    effect->intensity = 2;
    EXPECT_FLOAT_EQ(blits[0].values.floats.at("intensity"), 0.579f);
    RT().Step(kFrame);
    // Still one entry: the list covers the latest frame and does not grow from frame to frame.
    ASSERT_EQ(Platform::Graphics::FrameBlits().size(), 1u);
    EXPECT_FLOAT_EQ(Platform::Graphics::FrameBlits()[0].values.floats.at("intensity"), 2.0f);
}

TEST_F(Vibrance, DisablingDestroysTheMaterialAndEnablingMakesANewOne) {
    AddShader();
    SSAO_GI_VIBRANCE* effect = MakeEffect();
    RT().Step(kFrame);
    // A Ref turns false once its object is destroyed, which is how the test sees the destruction
    // without touching the material.
    Platform::Ref<Platform::Material> old(effect->_pMaterial());
    ASSERT_TRUE(old);
    // No frame is stepped before the checks, so the material has to be gone as soon as the effect
    // is disabled.
    effect->SetEnabled(false);
    EXPECT_FALSE(old);
    EXPECT_FALSE(effect->_pIsInit());
    RT().Step(kFrame);
    EXPECT_TRUE(Platform::Graphics::FrameBlits().empty());  // a disabled effect is skipped
    // The new material must likewise exist at once, before another frame runs.
    effect->SetEnabled(true);
    ASSERT_NE(effect->_pMaterial(), nullptr);
    EXPECT_NE(effect->_pMaterial(), old.Raw());
    EXPECT_TRUE(effect->_pIsInit());
}

TEST_F(Vibrance, WithoutTheShaderOneErrorAndTheImagePassesThrough) {
    Testing::LogCapture cap;
    SSAO_GI_VIBRANCE* effect = MakeEffect();
    // Two frames and a single error show that the failure is reported once and not on each frame.
    RT().StepFrames(2, kFrame);
    EXPECT_EQ(cap.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(cap.Has(LogLevel::Error, "Hidden/SSAO_GI_VIBRANCE"));
    EXPECT_EQ(effect->_pMaterial(), nullptr);
    // Without its shader the effect leaves the camera's depth mode as it found it.
    EXPECT_EQ(camera->GetDepthTextureMode(), Platform::DepthTextureMode::DepthNormals);
    const auto& blits = Platform::Graphics::FrameBlits();
    ASSERT_EQ(blits.size(), 1u);
    // The blit still happens, with no material, so the image reaches its target unchanged.
    EXPECT_EQ(blits[0].material.Get(), nullptr);
    EXPECT_NE(blits[0].destination.Get(), nullptr);
}

}  // namespace
