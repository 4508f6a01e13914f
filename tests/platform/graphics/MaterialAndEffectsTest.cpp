/*
 * Checks shaders, materials, meshes, image effects and render textures, mostly through the values
 * and lists that the graphics layer keeps for a frame. Shaders are found by name and declare the
 * properties that materials then hold, and materials may also be loaded from asset files. For
 * image effects a recording component notes when it is called and passes the image on, so the
 * trace shows the order of cameras and effects after each step. Blits and clears are recorded per
 * frame and vanish with the next one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/assets/LoadedAssets.h"
#include "platform/assets/Resources.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/ImageEffect.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/Shader.h"
#include "support/LogCapture.h"
#include "support/MathExpect.h"
#include "support/TestRuntime.h"
#include "tests/platform/assets/TempAssets.h"

using Platform::AssetKind;
using Platform::Color;
using Platform::LoadedAssets;
using Platform::LogLevel;
using Platform::Material;
using Platform::Shader;
using Platform::ShaderPropertyType;
using Platform::Vector3;
using Testing::RT;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Compares addresses and never reads through the pointer, so the answer depends only on whether
// this very object is listed, not on one of the same name.
bool Listed(AssetKind kind, const Platform::Object* o) {
    for (const auto& a : LoadedAssets::OfKind(kind))
        if (a.asset == o) return true;
    return false;
}

TEST(Shaders, BuiltInsAddedAndRemovedByName) {
    for (const char* name : {"Standard", "Unlit/Color", "UI/Default", "DebugDrawShader"}) {
        Shader* s = Shader::Find(name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_TRUE(s->HasProperty("_Color")) << name;
        EXPECT_TRUE(Listed(AssetKind::Shader, s)) << name;
    }
    EXPECT_EQ(Shader::Find("Hidden/Nothing"), nullptr);

    Shader* first = Shader::Add("Test/Glow", {{"_Glow", ShaderPropertyType::Float}}, 2);
    // The reference turns false once its object is destroyed, which is how the test sees that
    // adding the same name again does away with the first shader. The plain pointer must not be
    // used after that point.
    Platform::Ref<Shader> held(first);
    Shader* second = Shader::Add("Test/Glow", {{"_Glow", ShaderPropertyType::Float}}, 3);
    EXPECT_FALSE(held);  // replaced
    EXPECT_EQ(Shader::Find("Test/Glow"), second);
    EXPECT_EQ(second->PassCount(), 3);
    EXPECT_TRUE(Shader::Remove("Test/Glow"));
    // The name is already gone, so the second removal reports false instead of failing.
    EXPECT_FALSE(Shader::Remove("Test/Glow"));
    EXPECT_EQ(Shader::Find("Test/Glow"), nullptr);
}

TEST(Materials, ValuesByNameDeclaredFromTheShaderAndPasses) {
    Shader* shader = Shader::Add("Test/Two", {{"_Tint", ShaderPropertyType::Color}, {"_Amount", ShaderPropertyType::Float},
                                               {"_Offset", ShaderPropertyType::Vector}, {"_Tex", ShaderPropertyType::Texture}},
                                 2);
    Material m(shader, "m");
    EXPECT_TRUE(m.HasProperty("_Amount"));
    EXPECT_FALSE(m.HasProperty("_Color"));
    // A declared property has a starting value before it is set: white for a colour, 0 for a
    // float. A name neither declared nor set reads as transparent black, as _Missing shows below.
    EXPECT_EQ(m.GetColor("_Tint"), Color::White());
    EXPECT_EQ(m.GetFloat("_Amount"), 0.0f);
    m.SetFloat("_Amount", 0.5f);
    m.SetVector("_Offset", {1, 2, 3, 4});
    m.SetColor("_Undeclared", Color(1, 0, 0, 1));  // kept, though the shader does not declare it
    Platform::Texture2D tex(2, 2, "tex");
    m.SetTexture("_Tex", &tex);
    EXPECT_EQ(m.GetFloat("_Amount"), 0.5f);
    EXPECT_EQ(m.GetVector("_Offset").w, 4.0f);
    EXPECT_EQ(m.GetColor("_Undeclared"), Color(1, 0, 0, 1));
    // HasProperty asks what the shader declares and not what the material holds, so it stays false
    // although the colour was stored and can be read.
    EXPECT_FALSE(m.HasProperty("_Undeclared"));
    EXPECT_EQ(m.GetTexture("_Tex"), &tex);
    EXPECT_EQ(m.GetColor("_Missing"), Color(0, 0, 0, 0));

    EXPECT_EQ(m.PassCount(), 2);
    EXPECT_TRUE(m.SetPass(1));
    // With two passes the valid indices are 0 and 1. The refused call leaves pass 1 current.
    EXPECT_FALSE(m.SetPass(2));
    EXPECT_EQ(m.CurrentPass(), 1);

    // The plain form keeps its white main colour.
    Material plain("plain");
    EXPECT_EQ(plain.ShaderName(), "Standard");
    EXPECT_EQ(plain.GetColor(), Color::White());
    plain.SetColor(Color(0, 1, 0, 1));
    EXPECT_EQ(plain.GetColor("_Color"), Color(0, 1, 0, 1));
}

TEST(Materials, LoadFromFilesAndAnUnknownShaderFallsBackToStandard) {
    Testing::TempAssets assets;
    assets.Write("Resources/Materials/Glass.asset.json", R"({"format": "asset", "version": 1,
      "type": "Platform::Material", "fields": {"shader": "Unlit/Color",
      "colors": [{"name": "_Color", "value": [0.5, 0.5, 1, 0.25]}], "floats": [{"name": "_Cut", "value": 0.3}],
      "vectors": [{"name": "_Dir", "value": [0, 1, 0, 0]}]}})");
    const std::string odd = assets.Write("Resources/Materials/Odd.asset.json", R"({"format": "asset", "version": 1,
      "type": "Platform::Material", "fields": {"shader": "Custom/Missing"}})");
    Testing::LogCapture cap;
    // The asset name leaves out the Resources folder and the .asset.json ending of the file
    // written above.
    auto* glass = Platform::Resources::LoadDataAsset<Material>("Materials/Glass");
    ASSERT_NE(glass, nullptr);
    EXPECT_EQ(glass->GetShader(), Shader::Find("Unlit/Color"));
    EXPECT_EQ(glass->GetColor(), Color(0.5f, 0.5f, 1, 0.25f));
    // The file's 0.3 has no exact binary form, so this is compared with a small tolerance. The 0.5
    // and 0.25 of the colour are exact and can be compared directly.
    EXPECT_FLOAT_EQ(glass->GetFloat("_Cut"), 0.3f);
    EXPECT_EQ(glass->GetVector("_Dir").y, 1.0f);
    EXPECT_EQ(glass->PassCount(), 1);
    EXPECT_TRUE(Listed(AssetKind::Material, glass));
    EXPECT_EQ(cap.Count(LogLevel::Error), 0u);

    auto* fallback = Platform::Resources::LoadDataAsset<Material>("Materials/Odd");
    ASSERT_NE(fallback, nullptr);
    // An unknown shader does not stop the load: the material comes back usable with Standard, and
    // a single error names both the file and the missing shader.
    EXPECT_EQ(fallback->ShaderName(), "Standard");
    ASSERT_EQ(cap.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(cap.Has(LogLevel::Error, odd));
    EXPECT_TRUE(cap.Has(LogLevel::Error, "Custom/Missing"));
}

TEST(Meshes, ChannelsMustMatchTheVertices) {
    Platform::Mesh m("m");
    m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    Testing::LogCapture cap;
    // Three vertices need three entries in a channel. One normal, no colours and four texture
    // coordinates are each refused with an error, and even the empty list does not pass as a way
    // to clear the channel.
    EXPECT_FALSE(m.SetNormals({{0, 0, 1}}));
    EXPECT_FALSE(m.SetColors({}));
    EXPECT_FALSE(m.SetUV({{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
    EXPECT_EQ(cap.Count(LogLevel::Error), 3u);
    EXPECT_TRUE(m.SetNormals({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}));
    EXPECT_TRUE(m.SetUV({{0, 0}, {1, 0}, {0, 1}}));
    EXPECT_EQ(m.Normals().size(), 3u);
    // The normals and texture coordinates had three entries each, so going down to two vertices
    // drops them whole. Code that changes the vertex count must set its channels again afterwards.
    m.SetVertices({{0, 0, 0}, {1, 0, 0}});  // the channels no longer fit
    EXPECT_TRUE(m.Normals().empty());
    EXPECT_TRUE(m.UV().empty());
}

TEST(Meshes, CombiningPlacesEachPartAndKeepsItsChannels) {
    Platform::Mesh a("a"), b("b");
    a.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    a.SetNormals({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
    a.SetTriangles({0, 1, 2});
    b.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}});
    b.SetColors({Color(1, 0, 0, 1), Color(1, 0, 0, 1), Color(1, 0, 0, 1)});
    b.SetTriangles({0, 1, 2});
    Platform::Mesh out("out");
    Testing::LogCapture cap;
    // The part without a mesh is skipped with one warning and the rest still combine, giving 3 + 3
    // vertices. Each part's own matrix is applied to its vertices.
    out.CombineMeshes({{&a, 0, Platform::Matrix4x4::Translate({5, 0, 0})},
                       {nullptr, 0, Platform::Matrix4x4::Identity()},
                       {&b, 0, Platform::Matrix4x4::Rotate(Platform::Quaternion::Euler(0, 90, 0))}});
    EXPECT_EQ(cap.Count(LogLevel::Warning), 1u);
    ASSERT_EQ(out.Vertices().size(), 6u);
    Testing::ExpectVecNear(out.Vertices()[1], {6, 0, 0});
    // Vertex 5 is the third vertex of b, since b's vertices start at 3 after the three of a.
    Testing::ExpectVecNear(out.Vertices()[5], Platform::Quaternion::Euler(0, 90, 0) * Vector3(1, 0, 0));
    // The indices of b are moved up by the three vertices before them, so its 0, 1, 2 become 3, 4,
    // 5. Unshifted, they would draw the triangle of a twice.
    EXPECT_EQ(out.GetTriangles(0), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // A channel that at least one part has is filled out for all six vertices: zero normals for b,
    // white colours for a. Neither part has texture coordinates, so that channel stays empty.
    ASSERT_EQ(out.Normals().size(), 6u);
    Testing::ExpectVecNear(out.Normals()[0], {0, 0, 1});
    Testing::ExpectVecNear(out.Normals()[3], {0, 0, 0});  // b had none
    ASSERT_EQ(out.Colors().size(), 6u);
    EXPECT_EQ(out.Colors()[0], Color::White());
    EXPECT_EQ(out.Colors()[3], Color(1, 0, 0, 1));
    EXPECT_TRUE(out.UV().empty());
}

// An effect that records its calls and passes the image on.
class Recorder : public Platform::Component, public Platform::IImageEffect {
public:
    // Must be set before the first frame in which the effect runs, as OnRenderImage writes through
    // it without a check. The vector is owned by the test.
    std::vector<std::string>* trace = nullptr;
    std::string label;
    void OnRenderImage(Platform::RenderTexture* source, Platform::RenderTexture* destination) override {
        trace->push_back(label);
        lastSource = source;
        lastDestination = destination;
        // Copies the image onward. This is also what makes the number of blits in a frame equal to
        // the number of effects that ran.
        Platform::Graphics::Blit(source, destination);
    }
    Platform::RenderTexture* lastSource = nullptr;
    Platform::RenderTexture* lastDestination = nullptr;
};

TEST(ImageEffects, EnabledCamerasInDepthOrderEffectsInComponentOrder) {
    std::vector<std::string> trace;
    auto camera = [&](const char* name, float depth) {
        auto* c = Platform::SceneObject::Create(name)->AddComponent<Platform::Camera>();
        c->SetDepth(depth);
        return c;
    };
    auto effect = [&](Platform::Camera* c, const std::string& label) {
        // Effects run in the order in which they are added to the camera's object, so the order of
        // these calls matters to the expected trace.
        auto* r = c->GetSceneObject()->AddComponent<Recorder>();
        r->trace = &trace;
        r->label = label;
        return r;
    };
    // Created in a different order from their depths, so that a trace in creation order would
    // fail. The disabled camera and the disabled third effect must leave no entry at all.
    Platform::Camera* late = camera("late", 5);
    Platform::Camera* early = camera("early", -1);
    Platform::Camera* off = camera("off", 0);
    Recorder* first = effect(late, "late 1");
    Recorder* second = effect(late, "late 2");
    effect(early, "early");
    effect(off, "off");
    effect(late, "late 3")->SetEnabled(false);
    off->SetEnabled(false);

    RT().Step(kFrame);
    EXPECT_EQ(trace, (std::vector<std::string>{"early", "late 1", "late 2"}));
    // The effects form a chain: the target that the first one wrote to is handed to the second as
    // its source.
    EXPECT_EQ(second->lastSource, first->lastDestination);  // the image so far
    ASSERT_NE(first->lastSource, nullptr);
    EXPECT_EQ(first->lastSource->Width(), late->PixelWidth());
    EXPECT_EQ(first->lastSource->Format(), "ARGB32");
    EXPECT_EQ(Platform::Graphics::FrameBlits().size(), 3u);

    RT().Step(kFrame);
    // Three again and not six, because the list starts over with each frame.
    EXPECT_EQ(Platform::Graphics::FrameBlits().size(), 3u);  // this frame's only

    Testing::LogCapture cap;
    Platform::Graphics::Blit(nullptr, nullptr);
    EXPECT_EQ(cap.Count(LogLevel::Error), 1u);
}

// A camera of the given depth whose one effect writes its name.
Platform::Camera* EffectCamera(const char* name, float depth, std::vector<std::string>& trace) {
    // The recorder is given its trace and label before any frame can run. The trace is held by
    // address, so the caller's vector must outlive the camera's last frame.
    auto* c = Platform::SceneObject::Create(name)->AddComponent<Platform::Camera>();
    c->SetDepth(depth);
    auto* r = c->GetSceneObject()->AddComponent<Recorder>();
    r->trace = &trace;
    r->label = name;
    return c;
}

TEST(ImageEffects, CamerasOfOneDepthGoInHierarchyOrderWhateverOrderTheyWereEnabledIn) {
    std::vector<std::string> trace;
    auto frame = [&] {
        // Emptied first so that the result covers one frame only. The trace is returned as a copy,
        // which the next call cannot change.
        trace.clear();
        RT().Step(kFrame);
        return trace;
    };
    auto* holder = Platform::SceneObject::Create("holder");
    Platform::Camera* b = EffectCamera("b", 0, trace);
    Platform::Camera* a = EffectCamera("a", 0, trace);
    Platform::Camera* child = EffectCamera("child", 0, trace);
    // As a child of holder, this camera takes its place in the order from holder, the second root
    // once a has been moved to the front.
    child->GetTransform()->SetParent(holder->GetTransform());
    EffectCamera("front", -2, trace);
    Platform::Camera* other = EffectCamera("other scene", 0, trace);
    RT().MoveToScene(other->GetSceneObject(), RT().CreateScene("Second"));
    a->GetTransform()->SetAsFirstSibling();  // roots: a, holder, b, front
    b->SetEnabled(false);
    b->SetEnabled(true);  // enabled last, still met third
    using Names = std::vector<std::string>;
    // Depth decides first, so front at -2 leads. The others share depth 0 and follow the
    // hierarchy: a, then child under holder, then b, and the camera in the second scene last.
    EXPECT_EQ(frame(), (Names{"front", "a", "child", "b", "other scene"}));

    a->GetSceneObject()->SetActive(false);
    // Takes effect at once, so child is missing from the very next frame, unlike the plain Destroy
    // further down.
    RT().DestroyImmediate(child->GetSceneObject());
    EXPECT_EQ(frame(), (Names{"front", "b", "other scene"}));

    a->GetSceneObject()->SetActive(true);
    b->SetDepth(-5);
    // At -5, b now goes ahead of front at -2. Being active again puts a back in its old place,
    // before the second scene.
    EXPECT_EQ(frame(), (Names{"b", "front", "a", "other scene"}));

    RT().Destroy(b);  // at the end of this frame: it still draws in it
    EXPECT_EQ(frame(), (Names{"b", "front", "a", "other scene"}));
    EXPECT_EQ(frame(), (Names{"front", "a", "other scene"}));
}

}  // namespace

namespace {

TEST(RenderTextures, PropertyIdsStandForNamesAndAMaterialTakesATextureByThem) {
    const int mask = Shader::PropertyToID("_MaskTexture");
    EXPECT_EQ(Shader::PropertyToID("_MaskTexture"), mask);
    EXPECT_NE(Shader::PropertyToID("_OtherTexture"), mask);
    EXPECT_EQ(Shader::PropertyName(mask), "_MaskTexture");

    Material m("m");
    Platform::Texture2D image(2, 2, "image");
    m.SetTexture("_MaskTexture", &image);
    Platform::RenderTexture target(8, 8, "ARGB32", "target");
    // The id and the name lead to the same property, so the render texture set by id displaces the
    // image set by name. Setting the image again displaces the render texture in turn.
    m.SetTexture(mask, &target);
    EXPECT_EQ(m.GetRenderTexture("_MaskTexture"), &target);
    EXPECT_EQ(m.GetTexture("_MaskTexture"), nullptr) << "one texture per property";
    m.SetTexture("_MaskTexture", &image);
    EXPECT_EQ(m.GetRenderTexture("_MaskTexture"), nullptr);

    Testing::LogCapture log;
    // An id that was never handed out is refused with an error, and the image set just before
    // stays in place.
    m.SetTexture(-7, &target);
    EXPECT_TRUE(log.Has(LogLevel::Error, "no property has id -7"));
    EXPECT_EQ(m.GetTexture("_MaskTexture"), &image);
}

TEST(RenderTextures, ClearsGoToTheActiveImageAndAreKeptForTheFrame) {
    EXPECT_EQ(Platform::RenderTexture::Active(), nullptr);
    auto target = std::make_unique<Platform::RenderTexture>(4, 4, "ARGB32", "target");
    EXPECT_EQ(target->DepthBits(), 24);
    target->SetDepthBits(0);
    target->SetFilterMode(Platform::FilterMode::Point);
    EXPECT_EQ(target->DepthBits(), 0);
    EXPECT_EQ(target->GetFilterMode(), Platform::FilterMode::Point);

    // The first flag is for depth and the second for colour. No target is active yet, so this
    // clear is recorded with a null target, and its colour value is not meant to be applied.
    Platform::Graphics::Clear(true, false, Color(1, 0, 0, 1));
    Platform::RenderTexture::SetActive(target.get());
    // Each clear is recorded with the target active at the time of the call, so SetActive has to
    // come before it.
    Platform::Graphics::Clear(true, true, Color(0, 0, 0, 0));
    const auto& clears = Platform::Graphics::FrameClears();
    ASSERT_EQ(clears.size(), 2u);
    EXPECT_EQ(clears[0].target.Get(), nullptr) << "the screen";
    EXPECT_FALSE(clears[0].color);
    EXPECT_EQ(clears[1].target.Get(), target.get());
    EXPECT_TRUE(clears[1].color && clears[1].depth);
    EXPECT_EQ(clears[1].value, Color(0, 0, 0, 0));

    RT().Step(1.0 / 60);
    EXPECT_TRUE(Platform::Graphics::FrameClears().empty());
    EXPECT_EQ(Platform::RenderTexture::Active(), target.get()) << "the target stays active across frames";
    // Destroying the texture while it is active must also reset the active target, or later clears
    // would refer to an object that no longer exists.
    target.reset();
    EXPECT_EQ(Platform::RenderTexture::Active(), nullptr) << "a destroyed target falls back to the screen";
}

}  // namespace
