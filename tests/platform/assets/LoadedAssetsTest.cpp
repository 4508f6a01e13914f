#include <gtest/gtest.h>

#include <memory>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/assets/AsyncOperation.h"
#include "platform/assets/LoadedAssets.h"
#include "platform/assets/Resources.h"
#include "platform/graphics/Mesh.h"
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
    Platform::Mesh owned("owned");
    LoadedAssets::Track(owned, AssetKind::Mesh, 10);

    auto textures = LoadedAssets::OfKind(AssetKind::Texture);
    ASSERT_EQ(textures.size(), 2u);
    EXPECT_EQ(textures[1].name, "loose");
    EXPECT_EQ(textures[1].memorySize, 16);

    Platform::SceneObject::Create("a");
    Platform::SceneObject::Create("b")->SetActive(false);
    EXPECT_EQ(LoadedAssets::SceneObjectCount(), 2);
    EXPECT_EQ(LoadedAssets::AllObjectCount(), 2 * 2 + 4);  // objects with their transforms, assets

    kept.reset();  // only the list and its flag hold it now
    // The resources' unload drops them too, at once.
    EXPECT_TRUE(Platform::Resources::UnloadUnusedAssets()->IsDone());
    EXPECT_EQ(LoadedAssets::OfKind(AssetKind::Texture).size(), 1u);
    EXPECT_EQ(LoadedAssets::OfKind(AssetKind::Mesh).size(), 2u);

    Testing::LogCapture cap;
    LoadedAssets::Add(held, AssetKind::Texture, 64);
    EXPECT_TRUE(cap.Has(Platform::LogLevel::Error, "is listed already"));
}

TEST(HideFlags, BelongToTheirObjectOnly) {
    auto* a = Platform::SceneObject::Create("a");
    Platform::SetHideFlags(*a, HideFlags::HideAndDontSave);
    EXPECT_EQ(Platform::GetHideFlags(*a), HideFlags::HideAndDontSave);
    EXPECT_TRUE(Platform::HasFlag(HideFlags::HideAndDontSave, HideFlags::NotEditable));
    Testing::RT().Destroy(a, true);
    auto* b = Platform::SceneObject::Create("b");
    EXPECT_EQ(Platform::GetHideFlags(*b), HideFlags::None);
}
