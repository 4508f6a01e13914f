/*
 * Checks how WAV files become clips of float samples and how those clips are found by resource
 * name, from code and from scene fields. Sound files are built in memory by MakeWav, written into
 * a temporary assets folder and read back through AudioClip, Resources or SceneManager. TempAssets
 * makes its folder the current assets folder, so it must exist before a resource or scene is
 * looked up. Failures are judged by a null result together with the captured log, since a damaged
 * file logs an error and a missing resource does not.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Runtime.h"
#include "platform/assets/LoadedAssets.h"
#include "platform/assets/SceneFiles.h"
#include "platform/assets/SceneManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioClip.h"
#include "platform/io/Files.h"
#include "platform/assets/TempAssets.h"
#include "platform/audio/WavFiles.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using Platform::AudioClip;
using Platform::LogLevel;
using Platform::Resources;

namespace {

// One input file with the clip expected from it. The samples are interleaved by channel, so their
// count must be a multiple of channels.
struct WavCase {
    const char* label;
    std::vector<std::uint8_t> file;
    int channels;
    int frequency;
    std::vector<float> samples;
};

}  // namespace

TEST(AudioClip, DecodesWavFormatsToFloat) {
    // Integers are scaled to -1..1. 8-bit data is unsigned around 128: 255 gives (255 - 128) / 128
    // = 127/128, 0 gives -1 and 192 gives 0.5. 16-bit data is signed and divided by 32768: 16384
    // gives 0.5 and -32768 gives -1. Format 3 already holds floats, which pass through unchanged.
    const std::vector<WavCase> cases = {
        {"8-bit mono", Testing::MakeWav(1, 1, 8000, 8, {128, 255, 0, 192}), 1, 8000, {0.0f, 127 / 128.0f, -1.0f, 0.5f}},
        {"16-bit mono", Testing::MakeWav(1, 1, 22050, 16, Testing::BytesOf<std::int16_t>({0, 16384, -32768})), 1,
         22050, {0.0f, 0.5f, -1.0f}},
        {"16-bit stereo", Testing::MakeWav(1, 2, 44100, 16, Testing::BytesOf<std::int16_t>({16384, -16384, 0, 8192})),
         2, 44100, {0.5f, -0.5f, 0.0f, 0.25f}},
        {"float stereo", Testing::MakeWav(3, 2, 48000, 32, Testing::BytesOf<float>({0.25f, -0.75f, 1.0f, 0.0f})), 2,
         48000, {0.25f, -0.75f, 1.0f, 0.0f}},
    };
    Testing::TempAssets assets;
    for (const WavCase& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string path = assets.PathOf(std::string(c.label) + ".wav");
        ASSERT_TRUE(Platform::Files::WriteAllBytes(path, c.file));
        auto clip = AudioClip::FromWavFile(path, "Tone");
        ASSERT_NE(clip, nullptr);
        // The name comes from the argument, not from the file, which is called after the case's
        // label.
        EXPECT_EQ(clip->Name(), "Tone");
        EXPECT_EQ(clip->Channels(), c.channels);
        EXPECT_EQ(clip->Frequency(), c.frequency);
        // Samples counts per channel: the four stereo values of a case make 2 samples.
        EXPECT_EQ(clip->Samples(), static_cast<int>(c.samples.size()) / c.channels);
        // Length is in seconds, so the three mono samples at 22050 Hz last 3 / 22050 s.
        EXPECT_FLOAT_EQ(clip->Length(), static_cast<float>(clip->Samples()) / static_cast<float>(c.frequency));
        EXPECT_EQ(clip->LoadType(), Platform::AudioClipLoadType::DecompressOnLoad);
        // An assertion rather than an expectation, because the loop below indexes both arrays by
        // this size.
        ASSERT_EQ(clip->Data().size(), c.samples.size());
        for (std::size_t i = 0; i < c.samples.size(); ++i) EXPECT_NEAR(clip->Data()[i], c.samples[i], 1e-6f) << i;
    }
}

TEST(AudioClip, BrokenFilesGiveNoneWithAnErrorNamingTheFile) {
    Testing::TempAssets assets;
    const std::string truncated = assets.PathOf("Short.wav");
    // The header claims 4000 data bytes while two 16-bit samples, 4 bytes, follow.
    Platform::Files::WriteAllBytes(truncated,
                                   Testing::MakeWav(1, 1, 22050, 16, Testing::BytesOf<std::int16_t>({1, 2}), 4000));
    const std::string text = assets.Write("Text.wav", "just some words, not a sound");
    for (const std::string& path : {truncated, text}) {
        SCOPED_TRACE(path);
        Testing::LogCapture cap;
        EXPECT_EQ(AudioClip::FromWavFile(path, "x"), nullptr);
        // The message must hold the whole path, so that a bad sound can be found among many.
        EXPECT_TRUE(cap.Has(LogLevel::Error, path));
    }
}

TEST(AudioClip, ResourcesLoadClipsByNameAndListThem) {
    Testing::TempAssets assets;
    Platform::Files::CreateDirectory(assets.PathOf("Resources/Sfx"));
    Platform::Files::WriteAllBytes(assets.PathOf("Resources/Sfx/Ding.wav"),
                                   Testing::MakeWav(1, 1, 22050, 16, Testing::BytesOf<std::int16_t>({0, 1, 2, 3})));
    assets.Write("Resources/Words.txt", "hello");
    // A valid data asset of another type, to be asked for as a clip further down.
    assets.Write("Resources/Settings.asset.json", R"({"format": "asset", "version": 1, "type": "Platform::AudioMixer"})");

    AudioClip* clip = Resources::LoadAudioClip("Sfx/Ding");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), "Ding");
    // The second load returns the same pointer, so clips can be compared by address.
    EXPECT_EQ(Resources::LoadAudioClip("Sfx/Ding"), clip);
    // The resource name keeps the folder and drops the extension, while the clip's own name is
    // just the last part.
    EXPECT_EQ(Resources::NameOf(clip), "Sfx/Ding");
    const auto listed = Platform::LoadedAssets::OfKind(Platform::AssetKind::AudioClip);
    // Loading the clip twice still leaves one entry in the list.
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].asset, clip);
    // Memory is counted after decoding: four floats take 16 bytes, though the file held 8 bytes of
    // samples.
    EXPECT_EQ(listed[0].memorySize, 4 * static_cast<std::int64_t>(sizeof(float)));

    // A text or data asset under the name is not a clip.
    Testing::LogCapture cap;
    EXPECT_EQ(Resources::LoadAudioClip("Words"), nullptr);
    EXPECT_EQ(Resources::LoadAudioClip("Settings"), nullptr);
    EXPECT_EQ(Resources::LoadAudioClip("Missing"), nullptr);
    // A name of the wrong kind or of no asset gives null quietly, so callers may probe for a clip
    // without filling the log.
    EXPECT_EQ(cap.Count(LogLevel::Error), 0u);
}

// Scene fields name clips by resource name and mixer groups as "<mixer>:<group>"; both are
// written back the same way.
TEST(AudioClip, SceneFieldsReferToClipsAndMixerGroupsByName) {
    Testing::TempAssets assets;
    Platform::Files::CreateDirectory(assets.PathOf("Resources/Audio"));
    Platform::Files::WriteAllBytes(assets.PathOf("Resources/Audio/Ding.wav"),
                                   Testing::MakeWav(1, 1, 22050, 16, Testing::BytesOf<std::int16_t>({0, 1})));
    // The mixer is asset "Audio/Mix"; a scene field adds a colon and one of these group names to
    // it.
    assets.Write("Resources/Audio/Mix.asset.json", R"({"format": "asset", "version": 1, "type": "Platform::AudioMixer",
      "fields": {"_groups": [{"name": "Master"}, {"name": "Music", "parent": "Master"}]}})");
    const std::string scene = assets.Write("Scenes/Box.scene.json", R"({"format": "scene", "version": 1, "objects": [
      {"id": 1, "name": "Box", "components": [{"id": 2, "type": "Platform::AudioSource", "fields": {
        "clip": {"asset": "Audio/Ding"}, "outputAudioMixerGroup": {"asset": "Audio/Mix:Music"}, "loop": true}}]}]})");
    ASSERT_NE(Platform::SceneManager::LoadSceneFromFile(scene), nullptr);
    auto* source = Testing::RT().FindFirstObjectOfType<Platform::AudioSource>();
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->Clip(), nullptr);
    EXPECT_EQ(source->Clip()->Name(), "Ding");
    ASSERT_NE(source->OutputAudioMixerGroup(), nullptr);
    // "Audio/Mix:Music" must resolve to the group itself, not to the mixer or its Master.
    EXPECT_EQ(source->OutputAudioMixerGroup()->Name(), "Music");
    EXPECT_TRUE(source->Loop());
    // Turns the live object back into text, which requires finding the names again from the clip
    // and group pointers.
    const std::string text = Platform::SceneFiles::TemplateText(*source->GetSceneObject());
    EXPECT_NE(text.find(R"("asset": "Audio/Ding")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("asset": "Audio/Mix:Music")"), std::string::npos) << text;

    // A group the mixer does not have, or a text under a clip's name, refuses the scene.
    assets.Write("Resources/Audio/Words.txt", "hello");
    // Either entry spoils a single reference; in the first the mixer exists and just the group is
    // unknown.
    for (const char* field : {R"("outputAudioMixerGroup": {"asset": "Audio/Mix:Nope"})", R"("clip": {"asset": "Audio/Words"})"}) {
        SCOPED_TRACE(field);
        const std::string bad = assets.Write("Scenes/Bad.scene.json",
                                             std::string(R"({"format": "scene", "version": 1, "objects": [{"id": 1, "name": "B",
          "components": [{"id": 2, "type": "Platform::AudioSource", "fields": {)") + field + "}}]}]}");
        // Created inside the loop so that the error count starts anew for either field.
        Testing::LogCapture cap;
        // One bad reference refuses the whole scene instead of leaving the field null.
        EXPECT_EQ(Platform::SceneManager::LoadSceneFromFile(bad), nullptr);
        EXPECT_GT(cap.Count(LogLevel::Error), 0u);
    }
}
