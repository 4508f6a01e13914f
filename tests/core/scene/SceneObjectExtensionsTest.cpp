/*
 * Checks free helper functions for scene objects, transforms, bounds, rects and cameras, mostly
 * against numbers that can be worked out by hand. The object tests build small hierarchies in the
 * shared runtime, and some compare the count of live objects to find out what a helper removed or
 * left behind. The mesh tests put parts under a parent that is away from the origin, which tells
 * local results from world results. The camera tests share a fixture whose screen size and field
 * of view fix the expected edges and pixels.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "core/scene/SceneObjectExtensions.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/assets/SceneFiles.h"
#include "platform/assets/TempAssets.h"
#include "platform/device/Device.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/MeshFilter.h"
#include "platform/graphics/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using Platform::Bounds;
using Platform::Camera;
using Platform::Canvas;
using Platform::Color;
using Platform::LogLevel;
using Platform::Matrix4x4;
using Platform::Quaternion;
using Platform::Rect;
using Platform::RectTransform;
using Platform::SceneObject;
using Platform::Transform;
using Platform::Vector2;
using Platform::Vector3;
using Testing::RT;

namespace {
void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol) << a << " vs " << b;
    EXPECT_NEAR(a.y, b.y, tol) << a << " vs " << b;
    EXPECT_NEAR(a.z, b.z, tol) << a << " vs " << b;
}

// The child keeps its local pose when attached, so under a moved parent it starts at local zero.
// The bounds and draw tests count on that.
SceneObject* Child(SceneObject* parent, const std::string& name) {
    SceneObject* o = SceneObject::Create(name);
    o->GetTransform()->SetParent(parent->GetTransform(), false);
    return o;
}

// Carries no data. It is a component type that an object lacks until a test adds it, which makes
// additions easy to count.
struct Marker : Platform::Component {};
}  // namespace

// ---------------------------------------------------------------- objects

TEST(SceneObjectExtensions, FullNamesPutTheSeparatorBeforeEveryName) {
    SceneObject* root = SceneObject::Create("Root");
    // A root gets a leading separator too, so the result reads like an absolute path.
    EXPECT_EQ(Extensions::GetFullName(*root), "/Root");
    SceneObject* a = SceneObject::Create("A");
    SceneObject* b = Child(a, "B");
    EXPECT_EQ(Extensions::GetFullName(*b, '.'), ".A.B");
    // A component goes by the path of its object; its own type does not appear.
    EXPECT_EQ(Extensions::GetFullName(*b->AddComponent<Marker>()), "/A/B");
}

TEST(SceneObjectExtensions, EnsureComponentAddsOnceAndCallsBackOnce) {
    SceneObject* o = SceneObject::Create("o");
    int calls = 0;
    auto onNew = [&](Marker*) { ++calls; };
    Marker* first = Extensions::EnsureComponent<Marker>(*o, onNew);
    // Called through the component this time. The lookup goes to its object, finds the Marker
    // already there and leaves the callback alone.
    Marker* second = Extensions::EnsureComponent<Marker>(*first, onNew);
    EXPECT_EQ(first, second);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(o->GetComponents<Marker>().size(), 1u);
}

// At each level the name is first tried as a path from that transform, and only then are the
// children searched in order, each with its whole branch. So "Deep/T" is found from A although it
// is no path from the root.
TEST(SceneObjectExtensions, FindChildDeepByPathThenDepthFirst) {
    SceneObject* root = SceneObject::Create("root");
    SceneObject* a = Child(root, "A");
    SceneObject* deep = Child(a, "Deep");
    SceneObject* deepT = Child(deep, "T");
    SceneObject* b = Child(root, "B");
    SceneObject* bT = Child(b, "T");
    SceneObject* direct = Child(root, "D");
    // B stands before D among the root's children, so a plain depth-first walk would meet this one
    // first.
    Child(b, "D");
    const Transform& r = *root->GetTransform();
    EXPECT_EQ(Extensions::FindChildDeep(r, "T"), deepT->GetTransform());  // A's branch comes first
    EXPECT_EQ(Extensions::FindChildDeep(r, "B/T"), bT->GetTransform());
    EXPECT_EQ(Extensions::FindChildDeep(r, "Deep/T"), deepT->GetTransform());
    EXPECT_EQ(Extensions::FindChildDeep(r, "D"), direct->GetTransform());  // a direct child wins
    EXPECT_EQ(Extensions::FindChildDeep(r, "nothing"), nullptr);
}

TEST(SceneObjectExtensions, RecursiveSettersReachInactiveChildren) {
    SceneObject* root = SceneObject::Create("root");
    SceneObject* hidden = Child(root, "hidden");
    hidden->SetActive(false);
    // Active itself but under an inactive parent: a walk that skips inactive objects would miss
    // both of them.
    SceneObject* below = Child(hidden, "below");
    Extensions::SetLayerRecursively(*root, 5);
    Extensions::SetTagRecursively(*root, "Player");
    for (SceneObject* o : {root, hidden, below}) {
        EXPECT_EQ(o->Layer(), 5) << o->Name();
        EXPECT_EQ(o->Tag(), "Player") << o->Name();
    }
    Testing::LogCapture cap;
    // A refused layer is logged and does not throw. The objects keep the 5 they had instead of
    // falling back to 0.
    Extensions::SetLayerRecursively(*root, 40);
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "Layer: 40"));
    EXPECT_EQ(below->Layer(), 5);  // the platform refuses the layer
}

TEST(SceneObjectExtensions, HardDestroyIsDeferredWhilePlayingAndImmediateOtherwise) {
    SceneObject* o = SceneObject::Create("o");
    // The Ref tells whether the object still lives, while o is cleared by the helper at once. Both
    // are needed to see that the pointer goes first and the object later.
    Platform::Ref<SceneObject> watch(o);
    // Counted while o is alive, so one less afterwards means that o is gone and nothing the helper
    // created remains.
    const std::size_t before = RT().LiveObjectCount();
    Extensions::hardDestroySceneObject(o);
    EXPECT_EQ(o, nullptr);
    EXPECT_TRUE(watch);  // end of the frame
    RT().Step(0.02);
    EXPECT_FALSE(watch);
    EXPECT_EQ(RT().LiveObjectCount(), before - 1);  // the throw-away object went too

    // Outside play mode the destruction may not wait for a frame to end, so the checks follow
    // without a Step.
    RT().SetPlaying(false);
    Platform::Ref<SceneObject> edited(SceneObject::Create("edited"));
    Extensions::hardDestroySceneObject(edited);
    EXPECT_FALSE(edited);
    // A Ref to a destroyed object already tests false. Raw shows that the stored pointer itself
    // was cleared too.
    EXPECT_TRUE(edited.Raw() == nullptr);
    EXPECT_EQ(RT().LiveObjectCount(), before - 1);
}

// ---------------------------------------------------------------- meshes

namespace {
// One triangle used twice with opposite winding, as submesh 0 and 1; its vertices span -1 to 1 on
// each axis. The components are given raw pointers, so the caller has to hold the returned mesh
// for as long as they use it.
std::unique_ptr<Platform::Mesh> TwoPartMesh() {
    auto m = std::make_unique<Platform::Mesh>("two");
    m->SetVertices({{-1, -1, -1}, {1, 1, 1}, {1, -1, 1}});
    m->SetSubMeshCount(2);
    m->SetTriangles({0, 1, 2}, 0);
    m->SetTriangles({2, 1, 0}, 1);
    return m;
}
}  // namespace

TEST(SceneObjectExtensions, LocalMeshBounds) {
    SceneObject* ship = SceneObject::Create("ship");
    // Away from the origin, so that bounds given in world space would stand out.
    ship->GetTransform()->SetPosition({100, 0, 0});
    // Without a mesh the result is an empty box at the local origin, not at the ship's position.
    EXPECT_EQ(Extensions::GetLocalMeshBounds(*ship), Bounds(Vector3::Zero(), Vector3::Zero()));

    auto mesh = TwoPartMesh();
    SceneObject* hull = Child(ship, "hull");
    hull->GetTransform()->SetLocalPosition({5, 0, 0});
    hull->GetTransform()->SetLocalScale({2, 1, 1});
    hull->AddComponent<Platform::MeshFilter>()->SetSharedMesh(mesh.get());
    SceneObject* off = Child(ship, "off");
    off->AddComponent<Platform::MeshFilter>()->SetSharedMesh(mesh.get());
    off->GetTransform()->SetLocalPosition({-50, 0, 0});
    // If inactive parts counted, the box below would reach down to x -51.
    off->SetActive(false);
    // The mesh spans 3..7 on x once placed; the origin stays in.
    EXPECT_EQ(Extensions::GetLocalMeshBounds(*ship), Bounds::FromMinMax({0, -1, -1}, {7, 1, 1}));
}

TEST(SceneObjectExtensions, DrawPlacesEachPartWithinTheObject) {
    auto mesh = TwoPartMesh();
    auto m0 = std::make_unique<Platform::Material>("m0");
    auto m1 = std::make_unique<Platform::Material>("m1");
    SceneObject* ship = SceneObject::Create("ship");
    // The pose passed to Draw takes the place of the ship's own, so no trace of this 50 may appear
    // in the matrices below. Hull's offset of 1 stays and gives (1, 10, 0).
    ship->GetTransform()->SetPosition({50, 0, 0});
    SceneObject* hull = Child(ship, "hull");
    hull->SetLayer(3);
    hull->GetTransform()->SetLocalPosition({1, 0, 0});
    hull->AddComponent<Platform::MeshFilter>()->SetSharedMesh(mesh.get());
    hull->AddComponent<Platform::MeshRenderer>()->SetSharedMaterials({m0.get(), m1.get()});
    SceneObject* flag = Child(ship, "flag");
    auto* skinned = flag->AddComponent<Platform::SkinnedMeshRenderer>();
    skinned->SetSharedMesh(mesh.get());
    skinned->SetSharedMaterials({m0.get()});  // no material for submesh 1: skipped
    SceneObject* hidden = Child(ship, "hidden");
    hidden->AddComponent<Platform::MeshFilter>()->SetSharedMesh(mesh.get());
    hidden->AddComponent<Platform::MeshRenderer>()->SetSharedMaterial(m0.get());
    hidden->SetActive(false);

    Extensions::Draw(ship, Vector3(0, 10, 0), Quaternion::Identity(), Vector3::One());
    const auto& draws = Platform::Graphics::FrameDraws();
    // Hull has a material for each of its two submeshes, flag for one of them, and the inactive
    // part is left out: 2 + 1 + 0.
    ASSERT_EQ(draws.size(), 3u);
    // The submeshes of a part are submitted from the last to the first, so index 1 leads.
    EXPECT_EQ(draws[0].submeshIndex, 1);
    EXPECT_EQ(draws[0].material.Get(), m1.get());
    EXPECT_EQ(draws[1].submeshIndex, 0);
    EXPECT_EQ(draws[0].layer, 3);
    EXPECT_EQ(draws[0].matrix, Matrix4x4::Translate({1, 10, 0}));
    EXPECT_EQ(draws[2].matrix, Matrix4x4::Translate({0, 10, 0}));
    EXPECT_EQ(draws[2].layer, 0);

    // The last draw comes from flag, whose own layer is 0, so the 7 can only be the argument.
    // Without that argument, as above, each part keeps its own layer. draws refers to the running
    // list and therefore sees the new entries.
    Extensions::Draw(ship, Matrix4x4::Identity(), nullptr, 7);
    EXPECT_EQ(draws.back().layer, 7);
    EXPECT_THROW(Extensions::Draw(nullptr, Matrix4x4::Identity()), std::invalid_argument);
}

// ---------------------------------------------------------------- geometry

TEST(SceneObjectExtensionsGeometry, Table) {
    // The result lies in the range from -180 up to but not including 180: 180 and 540 both turn
    // into -180, 190 into -170 and 359 into -1.
    struct AngleCase {
        Vector3 in, out;
    } angles[] = {{{180, -180, 540}, {-180, -180, -180}}, {{190, -190, 359}, {-170, 170, -1}}};
    for (const auto& c : angles) ExpectNear(Extensions::WrapAngles(c.in), c.out);

    // Channels are clamped to 0..1, multiplied by 255 and cut off, not rounded: 0.5 gives 127.5
    // and so 7F, 0.0625 gives 15.9 and so 0F with its leading zero. Alpha is left out.
    struct ColourCase {
        Color c;
        const char* hash;
    } colours[] = {{Color::Red(), "#FF0000"},
                   {Color(0.5f, 0.5f, 0.5f), "#7F7F7F"},
                   {Color(1.5f, -0.2f, 0.0625f, 0.0f), "#FF000F"}};
    for (const auto& c : colours) EXPECT_EQ(Extensions::ToRGBHash(c.c), c.hash);

    std::vector<Vector3> corners;
    // The size is halved to 1, 2, 3 around the centre, giving x 9..11, y 18..22 and z 27..33. The
    // order is part of the contract: each corner differs from the one before it on a single axis.
    Extensions::ForEachCorner(Bounds({10, 20, 30}, {2, 4, 6}), [&](const Vector3& v) { corners.push_back(v); });
    const std::vector<Vector3> order = {{11, 22, 33}, {9, 22, 33}, {9, 18, 33}, {11, 18, 33},
                                        {11, 18, 27}, {11, 22, 27}, {9, 22, 27}, {9, 18, 27}};
    EXPECT_EQ(corners, order);

    // Seven indices hold two whole triangles; the seventh is left over and must not be handed to
    // the callback.
    const std::vector<int> seven = {0, 1, 2, 3, 4, 5, 6};
    std::vector<int> seen;
    EXPECT_EQ(Extensions::FindTriangle(seven, [&](int n, int, int, int) { seen.push_back(n); return false; }), -1);
    EXPECT_EQ(seen, (std::vector<int>{0, 1}));
    // The return value is the number of the triangle, not an index into the list: a is 3 in the
    // second triangle, hence 1.
    EXPECT_EQ(Extensions::FindTriangle(seven, [](int, int a, int, int) { return a == 3; }), 1);
    EXPECT_EQ(Extensions::FindTriangle({}, [](int, int, int, int) { return true; }), -1);
    int count = 0;
    Extensions::ForEachTriangle(seven, [&](int, int, int, int c) { count += c; });
    // The third corners are 2 and 5. Reading a third triangle from the leftover index would change
    // the sum or run past the end.
    EXPECT_EQ(count, 2 + 5);

    SceneObject* o = SceneObject::Create("t");
    Transform& t = *o->GetTransform();
    t.SetLocalPosition({1, 0, 0});
    t.SetLocalRotation(Quaternion::Euler(0, 0, 90));  // turns +x to +y
    t.SetLocalScale({2, 3, 1});
    // Scale gives (2, 3, 0), adding the position (3, 3, 0), and the turn then (-3, 3, 0). The
    // usual order, with the position added last, would give (-2, 2, 0). The vector version leaves
    // out the position, the direction version the scale as well.
    ExpectNear(Extensions::LocalTransformPoint(t, {1, 1, 0}), {-3, 3, 0});  // the position turns too
    ExpectNear(Extensions::LocalTransformVector(t, {1, 1, 0}), {-3, 2, 0});
    ExpectNear(Extensions::LocalTransformDirection(t, {1, 0, 0}), {0, 1, 0});

    EXPECT_FLOAT_EQ(Extensions::MagnitudeXZ({3, 100, 4}), 5.0f);
    // The smallest rect around both: x from 0 to 3 and y from -1 to 1, including the gap between
    // them.
    EXPECT_EQ(Extensions::Combine(Rect(0, 0, 1, 1), Rect(2, -1, 1, 1)), Rect(0, -1, 3, 2));
    EXPECT_EQ(Extensions::Translate(Rect(1, 1, 2, 2), Vector2(1, -1)), Rect(2, 0, 2, 2));
    EXPECT_EQ(Extensions::Divide({6, 8}, {2, 4}), Vector2(3, 2));
}

// ---------------------------------------------------------------- cameras

namespace {
class CameraExtensions : public testing::Test {
protected:
    void SetUp() override {
        // 800 by 400 makes the view twice as wide as high. With 90 degrees the half height equals
        // the depth, so at depth 10 it is 10 and the half width 20.
        Platform::Screen::SetResolution(800, 400);
        cam = SceneObject::Create("cam")->AddComponent<Camera>();
        cam->SetFieldOfView(90.0f);  // at depth 10 the view spans x -20..20 and y -10..10
    }
    Camera* cam = nullptr;
};
}  // namespace

TEST_F(CameraExtensions, PointTests) {
    // Points on the very edge separate the helpers: the frustum and view tests leave the edge out,
    // the screen test counts it in.
    struct Case {
        Vector3 p;
        bool inFrustum, inView, onScreen;
    } cases[] = {
        {{0, 0, 10}, true, true, true},
        {{20, 0, 10}, false, false, true},   // exactly on the right edge
        {{0, -10, 10}, false, false, true},  // exactly on the bottom edge
        {{0, 0, -10}, false, false, true},   // behind: the screen test ignores depth
        {{30, 0, 10}, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Extensions::IsPointInFrustrum(*cam, c.p), c.inFrustum) << c.p;
        EXPECT_EQ(Extensions::IsInView(*cam, c.p), c.inView) << c.p;
        EXPECT_EQ(Extensions::IsOnScreen(c.p, cam), c.onScreen) << c.p;
    }
    // In viewport terms x is 0.95, while a border of 0.1 ends the accepted range at 0.9. Padding
    // works the other way: 22 lies at 1.05, within the widened limit of 1.1.
    EXPECT_FALSE(Extensions::IsPointInFrustrum(*cam, {18, 0, 10}, 0.1f));  // inside the border
    EXPECT_TRUE(Extensions::IsInView(*cam, {22, 0, 10}, 0.1f));           // within the padding
    EXPECT_FALSE(Extensions::IsOnScreen({0, 0, 10}, nullptr));

    EXPECT_TRUE(Extensions::AreBoundsInView(*cam, Bounds({20, 0, 10}, {4, 4, 4})));  // crosses a plane
    // The nearest corner is at x 28 and depth 12, where the view ends at 24, so the whole box is
    // outside.
    EXPECT_FALSE(Extensions::AreBoundsInView(*cam, Bounds({30, 0, 10}, {4, 4, 4})));

    // A box without size has to come out as a single point: the middle of the screen in pixels,
    // with the distance from the camera kept in z.
    const Bounds sb = Extensions::WorldToScreenBounds(*cam, Bounds({0, 0, 10}, {0, 0, 0}));
    ExpectNear(sb.center, {400, 200, 10});

    SceneObject* ahead = SceneObject::Create("ahead");
    ahead->GetTransform()->SetPosition({0, 0, 5});
    EXPECT_TRUE(Extensions::IsInfrontOf(*ahead->GetTransform(), *cam->GetTransform()));
    // The object is exactly 5 ahead, and the distance asked for has to be exceeded, not just
    // reached.
    EXPECT_FALSE(Extensions::IsInfrontOf(*ahead->GetTransform(), *cam->GetTransform(), 5.0f));
}

TEST_F(CameraExtensions, ScreenSpaceRectOnOverlayAndCameraCanvases) {
    SceneObject* overlay = SceneObject::Create("overlay");
    overlay->AddComponent<Canvas>();
    overlay->AddComponent<RectTransform>();
    SceneObject* button = Child(overlay, "button");
    auto* brt = button->AddComponent<RectTransform>();
    brt->SetSizeDelta({40, 20});
    // The rect is centred on its position, so 100 and 50 less half the size give the corner (80,
    // 40). On an overlay canvas these units already are pixels, with or without the flag.
    button->GetTransform()->SetPosition({100, 50, 0});
    EXPECT_EQ(Extensions::GetScreenSpaceRect(*brt), Rect(80, 40, 40, 20));
    EXPECT_EQ(Extensions::GetScreenSpaceRect(*brt, true), Rect(80, 40, 40, 20));

    SceneObject* world = SceneObject::Create("cameraCanvas");
    auto* canvas = world->AddComponent<Canvas>();
    canvas->SetRenderMode(Canvas::RenderMode::ScreenSpaceCamera);
    SceneObject* panel = Child(world, "panel");
    auto* prt = panel->AddComponent<RectTransform>();
    prt->SetSizeDelta({4, 2});
    panel->GetTransform()->SetPosition({0, 0, 10});
    // Without a camera there is nothing to project with, so the plain corner positions come back:
    // a rect of 4 by 2 around the origin.
    EXPECT_EQ(Extensions::GetScreenSpaceRect(*prt), Rect(-2, -1, 4, 2));  // no camera yet
    canvas->SetWorldCamera(cam);
    // At depth 10 the 40 units of view width fill 800 pixels, 20 per unit. The panel becomes 80 by
    // 40 around the screen centre (400, 200), so its corner is at (360, 180).
    const Rect r = Extensions::GetScreenSpaceRect(*prt);
    EXPECT_NEAR(r.x, 360, 1e-3);
    EXPECT_NEAR(r.y, 180, 1e-3);
    EXPECT_NEAR(r.width, 80, 1e-3);
    EXPECT_NEAR(r.height, 40, 1e-3);
}

// ---------------------------------------------------------------- templates

TEST(SceneObjectExtensions, InstantiateByTemplateAndByName) {
    Testing::TempAssets assets;
    SceneObject* original = SceneObject::Create("Spinner");
    original->AddComponent<Camera>()->SetFieldOfView(30);
    // The field of view of 30 goes into the template text, so finding it on the loaded copy shows
    // that the values came through the file.
    assets.Write("Resources/Spinner.template.json", Platform::SceneFiles::TemplateText(*original));

    // The caller asks for a component type and gets the one on the new copy, not the original's.
    Camera* copy = Extensions::Instantiate<Camera>(original);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, original->GetComponent<Camera>());
    EXPECT_EQ(copy->FieldOfView(), 30);

    Camera* loaded = Extensions::Instantiate<Camera>("Spinner");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->FieldOfView(), 30);

    Testing::LogCapture cap;
    EXPECT_EQ(Extensions::Instantiate<Camera>("Nope"), nullptr);
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "Couldn't load prefab \"Nope\" from resources"));

    // Taken after the earlier copies, so that the difference below covers just the next call.
    const std::size_t before = RT().LiveObjectCount();
    // The template exists but has no MeshFilter. The copy is made before the component is looked
    // up, so a null result here does not mean that nothing was created.
    EXPECT_EQ(Extensions::Instantiate<Platform::MeshFilter>("Spinner"), nullptr);
    EXPECT_TRUE(cap.HasExact(LogLevel::Error,
                             "Object \"Spinner(Clone)\" does not have component \"Platform::MeshFilter\" attached"));
    EXPECT_EQ(RT().LiveObjectCount(), before + 1);  // the copy stays
}
