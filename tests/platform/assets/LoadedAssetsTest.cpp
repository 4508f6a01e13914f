/*
 * Checks how loaded assets are listed by kind, what memory size a listing reports, and what an
 * unload drops. Assets made directly list themselves and stay with their owner, while Add hands a
 * shared pointer to the list, which keeps the asset until an unload finds no other holder and no
 * flag against it. The last test covers hide flags on scene objects.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/assets/AsyncOperation.h"
#include "platform/assets/LoadedAssets.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioClip.h"
#include "platform/graphics/ImageEffect.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/Shader.h"
#include "platform/graphics/Texture2D.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using Platform::AssetKind;
using Platform::HideFlags;
using Platform::LoadedAssets;

TEST(LoadedAssets, ListsByKindAndUnloadsWhatNothingHolds) {
    auto held = std::make_shared<Platform::Texture2D>(4, 4, "held");
    LoadedAssets::Add(held, AssetKind::Texture, 64);
    LoadedAssets::Add(std::make_shared<Platform::Texture2D>(2, 2, "loose"), AssetKind::Texture, 16);
    auto kept = std::make_shared<Platform::Mesh>("kept");
    LoadedAssets::Add(std::shared_ptr<Platform::Mesh>(kept), AssetKind::Mesh, 100);
    Platform::SetHideFlags(*kept, HideFlags::DontUnloadUnusedAsset);
    Platform::Mesh owned("owned");  // listed by its creation, kept by its owner

    auto textures = LoadedAssets::OfKind(AssetKind::Texture);
    ASSERT_EQ(textures.size(), 2u);
    EXPECT_EQ(textures[1].name, "loose");
    EXPECT_EQ(textures[1].memorySize, 16);

    Platform::SceneObject::Create("a");
    Platform::SceneObject::Create("b")->SetActive(false);
    EXPECT_EQ(LoadedAssets::SceneObjectCount(), 2);
    // Two scene objects and their two transforms give 4, and the assets held, loose, kept and
    // owned give 4 more, so 8. The inactive object counts too.
    EXPECT_EQ(LoadedAssets::AllObjectCount(), 2 * 2 + 4);  // objects with their transforms, assets

    kept.reset();  // only the list and its flag hold it now
    // The resources' unload drops them too, at once.
    EXPECT_TRUE(Platform::Resources::UnloadUnusedAssets()->IsDone());
    // Only loose goes: held still has its local pointer, kept has its flag, and owned belongs to
    // this function rather than to the list.
    EXPECT_EQ(LoadedAssets::OfKind(AssetKind::Texture).size(), 1u);
    EXPECT_EQ(LoadedAssets::OfKind(AssetKind::Mesh).size(), 2u);

    Testing::LogCapture cap;
    LoadedAssets::Add(held, AssetKind::Texture, 64);
    EXPECT_TRUE(cap.Has(Platform::LogLevel::Error, "is listed already"));
    LoadedAssets::Track(owned, AssetKind::Mesh, 10);
    EXPECT_EQ(cap.Count(Platform::LogLevel::Error), 2u);
}

namespace {
std::int64_t ListedSize(AssetKind kind, const Platform::Object& o) {
    for (const auto& a : LoadedAssets::OfKind(kind))
        if (a.asset == &o) return a.memorySize;
    // No real size is negative, so -1 tells an unlisted asset from an empty mesh, which is listed
    // with 0.
    return -1;
}
}  // namespace

TEST(LoadedAssets, AssetsListThemselvesWithTheirMemoryWhileTheyLive) {
    auto texture = std::make_unique<Platform::Texture2D>(4, 2, "t");
    Platform::RenderTexture target(8, 8);
    auto mesh = std::make_unique<Platform::Mesh>("m");
    Platform::AudioClip clip("c", 2, 10, std::vector<float>(40));
    Platform::Shader* shader = Platform::Shader::Add("Test/Two", {{"_A", Platform::ShaderPropertyType::Float}}, 2);
    Platform::Material material(shader, "mat");

    EXPECT_EQ(ListedSize(AssetKind::Texture, *texture), 4 * 2 * 4);
    EXPECT_EQ(ListedSize(AssetKind::Texture, target), 8 * 8 * 4);
    EXPECT_EQ(ListedSize(AssetKind::Mesh, *mesh), 0);
    EXPECT_EQ(ListedSize(AssetKind::AudioClip, clip), 40 * 4);
    EXPECT_EQ(ListedSize(AssetKind::Shader, *shader), 2 * 1024 + 64);
    EXPECT_EQ(ListedSize(AssetKind::Material, material), 256 + 32);  // the declared "_A"

    // Read at each listing, so a size follows its asset.
    mesh->SetVertices(std::vector<Platform::Vector3>(3));
    mesh->SetUV(std::vector<Platform::Vector2>(3));
    mesh->SetTriangles({0, 1, 2});
    // 36 bytes of positions, 24 of UVs and 12 of indices make 72, although the mesh was listed
    // with 0 when it was made.
    EXPECT_EQ(ListedSize(AssetKind::Mesh, *mesh), 3 * 12 + 3 * 8 + 3 * 4);
    texture->Resize(1, 1);
    EXPECT_EQ(ListedSize(AssetKind::Texture, *texture), 4);

    const Platform::Object* gone = texture.get();
    texture.reset();
    for (const auto& a : LoadedAssets::OfKind(AssetKind::Texture)) EXPECT_NE(a.asset, gone);
    EXPECT_EQ(LoadedAssets::OfKind(AssetKind::Texture).size(), 1u);

    // Taken into the list's keeping with the size given: listed once, dropped when unused.
    auto loose = std::make_shared<Platform::Texture2D>(2, 2, "loose");
    Testing::LogCapture cap;
    // The texture listed itself when it was made, so Add has to take over that entry instead of
    // reporting a duplicate. The given 1000 then stands in place of the 2 * 2 * 4 = 16 worked out
    // from its pixels.
    LoadedAssets::Add(std::move(loose), AssetKind::Texture, 1000);
    EXPECT_EQ(cap.Count(Platform::LogLevel::Error), 0u);
    const auto textures = LoadedAssets::OfKind(AssetKind::Texture);
    ASSERT_EQ(textures.size(), 2u);
    EXPECT_EQ(textures[1].memorySize, 1000);
    // The move left the list as the only holder of loose, so exactly 1 is dropped. The render
    // texture, listed under the same kind, stays because it lives on the stack.
    EXPECT_EQ(LoadedAssets::UnloadUnusedAssets(), 1);
    EXPECT_EQ(LoadedAssets::OfKind(AssetKind::Texture).size(), 1u);
}

TEST(HideFlags, BelongToTheirObjectOnly) {
    auto* a = Platform::SceneObject::Create("a");
    Platform::SetHideFlags(*a, HideFlags::HideAndDontSave);
    EXPECT_EQ(Platform::GetHideFlags(*a), HideFlags::HideAndDontSave);
    EXPECT_TRUE(Platform::HasFlag(HideFlags::HideAndDontSave, HideFlags::NotEditable));
    Testing::RT().Destroy(a, true);
    auto* b = Platform::SceneObject::Create("b");
    // The new object may get the memory of the destroyed one, so flags remembered by address and
    // not cleared would show up here.
    EXPECT_EQ(Platform::GetHideFlags(*b), HideFlags::None);
}
