/*
 * Builds a small, known set of assets and checks AssetLogger's snapshots of it down to the exact
 * report text. A snapshot groups equal assets and counts them; a saved one serves as the baseline
 * from which a later diff is taken. The fixture owns its assets, so creating or dropping one
 * between two snapshots is what makes a diff non-zero. The remaining tests cover empty slots and
 * the matching rules that decide which assets share a group.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "diagnostics/AssetLogger.h"
#include "platform/SceneObject.h"
#include "platform/assets/LoadedAssets.h"
#include "platform/audio/AudioClip.h"
#include "platform/graphics/ImageEffect.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/Shader.h"
#include "platform/graphics/Texture2D.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

namespace {

// Spelled as its two UTF-8 bytes, so the expected text does not depend on the encoding in which
// the compiler reads this source.
const std::string kPm = "\xC2\xB1";  // the sign of an unchanged number

// A fixed set of assets, each listed from its creation.
struct FakeAssets {
    FakeAssets() {
        // Two equal textures of 4 * 2 pixels at 4 bytes each: one group, reported as 2 x 32.0 B.
        textures.push_back(std::make_unique<Platform::Texture2D>(4, 2, "wheel"));
        textures.push_back(std::make_unique<Platform::Texture2D>(4, 2, "wheel"));
        // It has the name, dimensions and byte size of the wheels but gets a row of its own, which
        // brings the texture total to 3 assets and 96 B.
        render = std::make_unique<Platform::RenderTexture>(4, 2, "ARGB32", "wheel");  // another format
        Platform::Shader::Add("Test/Glow", {}, 2);
        // Two 3 s clips of 12 B sort above one 5 s clip of 80 B.
        clips.push_back(std::make_unique<Platform::AudioClip>("step", 1, 1, std::vector<float>(3)));
        clips.push_back(std::make_unique<Platform::AudioClip>("step", 1, 1, std::vector<float>(3)));
        // 20 floats take 80 B and, over 2 channels at 2 samples a second, last 5 s. Groups sort by
        // count times length, so 1 x 5 falls below the steps' 2 x 3 = 6.
        clips.push_back(std::make_unique<Platform::AudioClip>("horn", 2, 2, std::vector<float>(20)));
        mesh = std::make_unique<Platform::Mesh>("cube");
        // 8 vertices of three 4-byte floats give the 96.0 B in the report.
        mesh->SetVertices(std::vector<Platform::Vector3>(8));
        mesh->SetSubMeshCount(2);
        material = std::make_unique<Platform::Material>("paint");
        // Has neither name nor vertices: its row must still appear, with 0.0 B and [no name] in
        // place of the empty text.
        nameless = std::make_unique<Platform::Mesh>();
    }
    // These owners keep the assets listed. Popping an element unloads that asset, and the
    // comparison test relies on this to produce negative counts.
    std::vector<std::unique_ptr<Platform::Texture2D>> textures;
    std::unique_ptr<Platform::RenderTexture> render;
    std::vector<std::unique_ptr<Platform::AudioClip>> clips;
    std::unique_ptr<Platform::Mesh> mesh;
    std::unique_ptr<Platform::Material> material;
    std::unique_ptr<Platform::Mesh> nameless;
};

// Largest first. The fixture adds just Test/Glow; the other five are there without it. The rounded
// sizes add up to the summary's 7.7 KB: 2.0 + 2 x 1.2 + 3 x 1.1.
const std::string kShaderLines =
    "  1 x    2.0 KB name: Test/Glow\n"
    "  1 x    1.2 KB name: Standard\n"
    "  1 x    1.2 KB name: Character\n"
    "  1 x    1.1 KB name: UI/Default\n"
    "  1 x    1.1 KB name: Unlit/Color\n"
    "  1 x    1.1 KB name: DebugDrawShader\n";

}  // namespace

TEST(AssetLogger, ReportOfAFixedSetOfAssets) {
    // Nothing loaded: every kind's summary is zero and its section empty.
    const std::string empty = AssetLogger::CreateSnapshot()->ToString(false);
    EXPECT_NE(empty.find("Mesh:            0 (   0.0 B )\n"), std::string::npos) << empty;
    // An empty section keeps its heading: the line's own end, a blank line, then the two newlines
    // that close a section.
    EXPECT_NE(empty.find("---------------------------- Mesh ----------------------------\n\n\n\n"), std::string::npos);

    FakeAssets assets;
    Platform::SceneObject::Create("one");
    const auto snapshot = AssetLogger::CreateSnapshot();
    // Three clips but two entries, because _audioInfos holds groups. The steps come first with a
    // count of 2.
    ASSERT_EQ(snapshot->_audioInfos.size(), 2u);
    EXPECT_EQ(snapshot->_audioInfos[0]->_length, 3.0f);
    EXPECT_EQ(snapshot->_audioInfos[0]->_count, 2);
    EXPECT_EQ(snapshot->_pTotalSceneObjects(), 1);
    // The five reported kinds give 3 + 6 + 3 + 2 + 1 = 15. The leading 2 belongs to the total but
    // to none of those kinds' lines, so All reads 17.
    EXPECT_EQ(snapshot->_pTotalAssets(), 2 + 3 + 6 + 3 + 2 + 1);

    // Summary sizes multiply by the group count while rows show one asset's size: AudioClip is 2 x
    // 12 + 80 = 104 B, yet the step row says 12.0 B.
    const std::string expected =
        "Texture:         3 (  96.0 B )\n"
        "Shader:          6 (   7.7 KB)\n"
        "AudioClip:       3 ( 104.0 B )\n"
        "Mesh:            2 (  96.0 B )\n"
        "Material:        1 ( 384.0 B )\n"
        "SceneObject:     1\n"
        "All:            17\n"
        "\n"
        "---------------------------- Texture ----------------------------\n\n"
        "  2 x   32.0 B  Texture2D         4*2    format: RGBA32         name: wheel\n"
        "  1 x   32.0 B  RenderTexture     4*2    format: ARGB32         name: wheel\n"
        "\n\n"
        "---------------------------- Shader ----------------------------\n\n" +
        kShaderLines +
        "\n\n"
        "---------------------------- AudioClip ----------------------------\n\n"
        "  2 x   12.0 B  length: 3      channels: 1 loadType: DecompressOnLoad   name: step\n"
        "  1 x   80.0 B  length: 5      channels: 2 loadType: DecompressOnLoad   name: horn\n"
        "\n\n"
        "---------------------------- Mesh ----------------------------\n\n"
        "  1 x   96.0 B  vertexCount: 8     subMeshCount: 2    name: cube\n"
        "  1 x    0.0 B  vertexCount: 0     subMeshCount: 1    name: [no name]\n"
        "\n\n"
        "---------------------------- Material ----------------------------\n\n"
        "  1 x  384.0 B  passCount: 1  name: paint                                        shader: Standard\n"
        "\n\n";
    EXPECT_EQ(snapshot->ToString(false), expected);
    // Without an argument the plain form is produced, not the signed and coloured one used for
    // diffs.
    EXPECT_EQ(snapshot->ToString(), expected);
}

TEST(AssetLogger, ComparisonsWithSavedSlots) {
    FakeAssets assets;
    // The baseline has to be taken after the fixture is built; otherwise its assets would show up
    // as additions in both diffs below.
    AssetLogger::SaveSnapshot(0);

    const std::string grey = "<color=#7F7F7F>";
    // In the signed form grey marks no change. Groups whose count did not change are left out, so
    // all five sections are empty although the assets are still loaded.
    const std::string same =
        "Texture:     " + grey + "    " + kPm + "0</color> (" + grey + "  " + kPm + "0.0 B </color>)\n" +
        "Shader:      " + grey + "    " + kPm + "0</color> (" + grey + "  " + kPm + "0.0 B </color>)\n" +
        "AudioClip:   " + grey + "    " + kPm + "0</color> (" + grey + "  " + kPm + "0.0 B </color>)\n" +
        "Mesh:        " + grey + "    " + kPm + "0</color> (" + grey + "  " + kPm + "0.0 B </color>)\n" +
        "Material:    " + grey + "    " + kPm + "0</color> (" + grey + "  " + kPm + "0.0 B </color>)\n" +
        "SceneObject: " + grey + "    " + kPm + "0</color>\n" +
        "All:         " + grey + "    " + kPm + "0</color>\n" + "\n" +
        "---------------------------- Texture ----------------------------\n\n\n\n"
        "---------------------------- Shader ----------------------------\n\n\n\n"
        "---------------------------- AudioClip ----------------------------\n\n\n\n"
        "---------------------------- Mesh ----------------------------\n\n\n\n"
        "---------------------------- Material ----------------------------\n\n\n\n";
    EXPECT_EQ(AssetLogger::GetDiffWithSavedSnapshot(0)->ToString(true), same);

    // The horn goes and its group with it; one step clip goes, a new texture comes.
    assets.clips.pop_back();
    // The AudioClip total falls from 104 B to the 12 B of the remaining step, which is the -92.0 B
    // expected below.
    assets.clips.pop_back();
    auto sky = std::make_unique<Platform::Texture2D>(8, 8, "sky");
    const auto diff = AssetLogger::GetDiffWithSavedSnapshot(0);
    // The horn has no group in the current state, yet the diff must still hold one for it, with a
    // count of -1, or its removal would go unreported.
    ASSERT_EQ(diff->_audioInfos.size(), 2u);
    EXPECT_EQ(diff->_audioInfos[0]->_name, "step");  // -1 x 3 s before -1 x 5 s: the larger product first
    const std::string text = diff->ToString(true);
    // Growth is red and loss is white. The counts add up to +1 - 2 = -1 for All. Rows sign the
    // count alone: the size beside it stays that of one asset, such as 8 * 8 * 4 = 256 B for sky.
    const std::string expected =
        "Texture:     <color=#FF0000>    +1</color> (<color=#FF0000>+256.0 B </color>)\n"
        "Shader:      " + grey + "    " + kPm + "0</color> (" + grey + "  " + kPm + "0.0 B </color>)\n" +
        "AudioClip:   <color=#FFFFFF>    -2</color> (<color=#FFFFFF> -92.0 B </color>)\n"
        "Mesh:        " + grey + "    " + kPm + "0</color> (" + grey + "  " + kPm + "0.0 B </color>)\n" +
        "Material:    " + grey + "    " + kPm + "0</color> (" + grey + "  " + kPm + "0.0 B </color>)\n" +
        "SceneObject: " + grey + "    " + kPm + "0</color>\n" +
        "All:         <color=#FFFFFF>    -1</color>\n"
        "\n"
        "---------------------------- Texture ----------------------------\n\n"
        "<color=#FF0000>  +1 x</color>  256.0 B  Texture2D         8*8    format: RGBA32         name: sky\n"
        "\n\n"
        "---------------------------- Shader ----------------------------\n\n\n\n"
        "---------------------------- AudioClip ----------------------------\n\n"
        "<color=#FFFFFF>  -1 x</color>   12.0 B  length: 3      channels: 1 loadType: DecompressOnLoad   name: step\n"
        "<color=#FFFFFF>  -1 x</color>   80.0 B  length: 5      channels: 2 loadType: DecompressOnLoad   name: horn\n"
        "\n\n"
        "---------------------------- Mesh ----------------------------\n\n\n\n"
        "---------------------------- Material ----------------------------\n\n\n\n";
    EXPECT_EQ(text, expected);
}

// Slot 0 is expected to be empty here although the test above saves it, so saved slots must not
// carry over from one test to another.
TEST(AssetLogger, MissingSlotsGiveNone) {
    Testing::LogCapture cap;
    AssetLogger::SaveSnapshot(-1);
    EXPECT_TRUE(cap.HasExact(Platform::LogLevel::Warning, "[AssetLogger] SaveSnapshot: Invalid index: -1"));
    AssetLogger::SaveSnapshot(1);
    for (int index : {-1, 0, 2}) {  // negative, skipped by saving a higher slot, past the end
        EXPECT_EQ(AssetLogger::GetSavedSnapshot(index), nullptr) << index;
        // An unfilled slot yields null, not a diff against nothing, so callers have to check the
        // result before using it.
        EXPECT_EQ(AssetLogger::GetDiffWithSavedSnapshot(index), nullptr) << index;
    }
    EXPECT_NE(AssetLogger::GetSavedSnapshot(1), nullptr);
}

TEST(AssetLogger, GroupsMatchOnlyTheirOwnKindAndIdentity) {
    AssetLogger::AssetInfo_AudioClip clip;
    clip._name = "a";
    clip._length = 3;
    clip._channels = 1;
    AssetLogger::AssetInfo_Shader shader;
    // Same name as the clip on purpose: the kind alone has to tell the two apart.
    shader._name = "a";
    EXPECT_FALSE(clip.Matches(&shader));
    EXPECT_FALSE(clip.Matches(nullptr));
    // GetClone hands back the base type, so the cast is valid just because the source is a clip.
    // The clone is independent: changing it below must leave clip as it was.
    auto other = std::static_pointer_cast<AssetLogger::AssetInfo_AudioClip>(clip.GetClone());
    EXPECT_TRUE(clip.Matches(other.get()));
    other->_loadType = Platform::AudioClipLoadType::Streaming;  // shown, not compared
    EXPECT_TRUE(clip.Matches(other.get()));
    other->_channels = 2;
    EXPECT_FALSE(clip.Matches(other.get()));

    // The mismatching two-channel entry stands first, so the search has to pass over it. The
    // result is compared by pointer: it must be the list's own element, not an equal copy.
    AssetLogger::Infos<AssetLogger::AssetInfo_AudioClip> list{other, std::make_shared<AssetLogger::AssetInfo_AudioClip>(clip)};
    EXPECT_EQ(AssetLogger::GetAssetInfoThatMatches(clip, list), list[1]);

    auto lone = std::make_unique<Platform::Texture2D>(2, 2, "lone");
    // Taken while lone is the sole texture, so the list starts with one group of count 1. The next
    // two textures are created later to be offered to it by hand.
    auto textures = AssetLogger::GetAssetInfos<AssetLogger::AssetInfo_Texture>();
    ASSERT_EQ(textures.size(), 1u);
    auto twin = std::make_unique<Platform::Texture2D>(2, 2, "lone");
    auto bigger = std::make_unique<Platform::Texture2D>(2, 3, "lone");
    // Relies on creation order: index 0 is lone, 1 is twin and 2 is bigger.
    const auto listed = Platform::LoadedAssets::OfKind(Platform::AssetKind::Texture);
    EXPECT_TRUE(AssetLogger::TryAddAssetToAssetInfo(listed[1], textures));
    // One more row of pixels is enough to refuse the merge, and the refusal must leave the count
    // at 2, twin having raised it from 1.
    EXPECT_FALSE(AssetLogger::TryAddAssetToAssetInfo(listed[2], textures));
    EXPECT_EQ(textures[0]->_count, 2);

    EXPECT_EQ(AssetLogger::GetTextureFormat(lone.get()), "RGBA32");
    Platform::RenderTexture target(2, 2, "RGB565");
    EXPECT_EQ(AssetLogger::GetTextureFormat(&target), "RGB565");
    Platform::Mesh mesh;
    // Objects that are not textures, and null, give an empty string, so the function can be called
    // without checking the kind first.
    EXPECT_EQ(AssetLogger::GetTextureFormat(&mesh), "");
    EXPECT_EQ(AssetLogger::GetTextureFormat(nullptr), "");
}
