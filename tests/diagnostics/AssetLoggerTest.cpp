#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "diagnostics/AssetLogger.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/assets/LoadedAssets.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Texture2D.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using Platform::AssetKind;
using Platform::LoadedAssets;

namespace {
std::shared_ptr<Platform::Texture2D> AddTexture(const std::string& name, std::int64_t bytes) {
    auto t = std::make_shared<Platform::Texture2D>(1, 1, name);
    LoadedAssets::Add(t, AssetKind::Texture, bytes);
    return t;
}
}  // namespace

TEST(AssetLogger, ReportGroupsCountsAndSortsByMemory) {
    auto a = AddTexture("wheel", 2048);
    auto b = AddTexture("wheel", 2048);
    auto c = AddTexture("sky", 3000);
    auto m = std::make_shared<Platform::Material>("");
    LoadedAssets::Add(m, AssetKind::Material, 10);
    Platform::SceneObject::Create("one");

    const auto snapshot = AssetLogger::CreateSnapshot();
    ASSERT_EQ(snapshot->_textureInfos.size(), 2u);
    EXPECT_EQ(snapshot->_textureInfos[0]._name, "wheel");  // 2 x 2 KB before 1 x 2.9 KB
    EXPECT_EQ(snapshot->_textureInfos[0]._count, 2);
    EXPECT_EQ(snapshot->_pTotalSceneObjects(), 1);
    EXPECT_EQ(snapshot->_pTotalAssets(), 2 + 4 + 4);  // with the four built-in shaders

    const std::string expected =
        "Texture:         3 (   6.9 KB)\n"
        "Shader:          4 (   4.5 KB)\n"
        "AudioClip:       0 (   0.0 B )\n"
        "Mesh:            0 (   0.0 B )\n"
        "Material:        1 (  10.0 B )\n"
        "SceneObject:     1\n"
        "All:            10\n"
        "\n"
        "---------------------------- Texture ----------------------------\n\n"
        "  2 x    2.0 KB name: wheel\n"
        "  1 x    2.9 KB name: sky\n"
        "\n\n"
        "---------------------------- Shader ----------------------------\n\n"
        "  1 x    1.2 KB name: Standard\n"
        "  1 x    1.1 KB name: UI/Default\n"
        "  1 x    1.1 KB name: Unlit/Color\n"
        "  1 x    1.1 KB name: DebugDrawShader\n"
        "\n\n"
        "---------------------------- AudioClip ----------------------------\n\n\n\n"
        "---------------------------- Mesh ----------------------------\n\n\n\n"
        "---------------------------- Material ----------------------------\n\n"
        "  1 x   10.0 B  name: [no name]\n"
        "\n\n";
    EXPECT_EQ(snapshot->ToString(false), expected);
}

TEST(AssetLogger, SlotsAndDifferences) {
    Testing::LogCapture cap;
    AssetLogger::SaveSnapshot(-1);
    EXPECT_TRUE(cap.HasExact(Platform::LogLevel::Warning, "[AssetLogger] SaveSnapshot: Invalid index: -1"));
    EXPECT_EQ(AssetLogger::GetSavedSnapshot(-1), nullptr);

    auto gone = AddTexture("gone", 100);
    AssetLogger::SaveSnapshot(1);
    EXPECT_EQ(AssetLogger::GetSavedSnapshot(0), nullptr);  // skipped by saving a higher slot
    EXPECT_EQ(AssetLogger::GetSavedSnapshot(2), nullptr);
    EXPECT_EQ(AssetLogger::GetDiffWithSavedSnapshot(0), nullptr);
    ASSERT_NE(AssetLogger::GetSavedSnapshot(1), nullptr);

    // The same state: nothing changed, every total a grey zero.
    const std::string same = AssetLogger::GetDiffWithSavedSnapshot(1)->ToString(true);
    EXPECT_NE(same.find("Texture:     <color=#7F7F7F>    \xC2\xB1" "0</color> (<color=#7F7F7F>  \xC2\xB1" "0.0 B </color>)"),
              std::string::npos)
        << same;
    EXPECT_EQ(same.find("name: gone"), std::string::npos);

    gone.reset();
    EXPECT_EQ(LoadedAssets::UnloadUnusedAssets(), 1);
    auto fresh = AddTexture("new", 100);
    const auto diff = AssetLogger::GetDiffWithSavedSnapshot(1);
    ASSERT_EQ(diff->_textureInfos.size(), 2u);
    const std::string text = diff->ToString(true);
    EXPECT_NE(text.find("<color=#FFFFFF>  -1 x</color>  100.0 B  name: gone"), std::string::npos) << text;
    EXPECT_NE(text.find("<color=#FF0000>  +1 x</color>  100.0 B  name: new"), std::string::npos) << text;
}
