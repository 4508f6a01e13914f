/*
 * Provides a ready-made sound setup for tests: a mixer that notes what is written to it, short
 * constant clips, and a builder that fills in a manager from them. The manager is given pointers
 * to the mixer and clips that the SoundWorld holds, so the world must stay alive while the manager
 * is in use. Values written to the mixer are also passed on to the real mixer code, so a test can
 * check the list of writes or the resulting value.
 */
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "support/TestRuntime.h"
#include "ui/audio/SoundFacade.h"

namespace Testing {

// A mixer shaped like the game's, recording every parameter write.
class RecordingMixer : public Platform::AudioMixer {
public:
    // Each group is given with its parent, and each parameter with the group it controls and a
    // starting value of 0 dB. The names must match those the manager writes.
    RecordingMixer() {
        _groups = {{"Master", ""}, {"Music", "Master"}, {"Music1", "Music"}, {"Music2", "Music"},
                   {"SFX", "Master"},  {"GUI", "SFX"},     {"Game", "SFX"}};
        _exposedParameters = {{"MasterVolume", "Master", 0},  {"MusicMasterVolume", "Music", 0},
                              {"Music1Volume", "Music1", 0},  {"Music2Volume", "Music2", 0},
                              {"SFXMaster", "SFX", 0},        {"SFXGUIVolume", "GUI", 0},
                              {"SFXGameVolume", "Game", 0}};
    }
    // The write is noted before the base class handles it, so it is listed whatever the base class
    // returns.
    bool SetFloat(std::string_view name, float value) override {
        writes.emplace_back(std::string(name), value);
        return AudioMixer::SetFloat(name, value);
    }
    float Get(std::string_view name) const {
        // Starts at 0, so a name for which no value is filled in reads as 0 dB, the same as full
        // level. A misspelt name can therefore look like a valid result.
        float v = 0;
        GetFloat(name, v);
        return v;
    }
    std::vector<std::pair<std::string, float>> writes;
};

// One channel at 48000 samples per second, so a clip of 4 s holds 192000 samples, all of them 0.5.
inline std::unique_ptr<Platform::AudioClip> ConstantClip(const std::string& name, float seconds) {
    return std::make_unique<Platform::AudioClip>(name, 1, 48000,
                                                 std::vector<float>(static_cast<std::size_t>(seconds * 48000), 0.5f));
}

// A sound manager made in code with the recording mixer, its groups, music "A" and "B", and
// the effect groups "Ping" (priority 0, 1 s), "Loud" (priority 1), "Loop" (2 s) and "Empty"
// (no clips). Unless `start` is false, one frame runs, in which the start-up queue starts it.
struct SoundWorld {
    RecordingMixer mixer;
    std::unique_ptr<Platform::AudioClip> clipA = ConstantClip("ClipA", 4);
    std::unique_ptr<Platform::AudioClip> clipB = ConstantClip("ClipB", 4);
    std::unique_ptr<Platform::AudioClip> ping = ConstantClip("PingClip", 1);
    std::unique_ptr<Platform::AudioClip> loop = ConstantClip("LoopClip", 2);

    SoundFacade* Make(bool saveLevels = false, int oneShot = 32, int looping = 16, bool start = true) {
        auto* sf = Platform::SceneObject::Create("SoundFacade")->AddComponent<SoundFacade>();
        // The fields are filled in after the component has been added, so code that runs while it
        // is being added sees the defaults. Start-up has to come after this whole block.
        sf->_saveLevels = saveLevels;
        sf->_mixerProject.Reset(&mixer);
        sf->_mixerGroupMusicTrack1.Reset(mixer.FindGroup("Music1"));
        sf->_mixerGroupMusicTrack2.Reset(mixer.FindGroup("Music2"));
        sf->_oneShotPoolSize = oneShot;
        sf->_loopingPoolSize = looping;
        SoundFacadeMusicInfo a;
        a.musicGroupName = "A";
        a.audioClips = {Platform::Ref<Platform::AudioClip>(clipA.get())};
        a.volume = 0.8f;
        // Copied from the first group, so "B" also has volume 0.8 and differs only in its name and
        // clip.
        SoundFacadeMusicInfo b = a;
        b.musicGroupName = "B";
        b.audioClips = {Platform::Ref<Platform::AudioClip>(clipB.get())};
        sf->_music = {a, b};
        auto group = [this](const std::string& name, Platform::AudioClip* clip, int priority) {
            SoundFacadeSoundEffectInfo g;
            g.soundGroupName = name;
            // A null clip leaves the list empty, which is how the group without clips is made.
            if (clip) g.audioClips = {Platform::Ref<Platform::AudioClip>(clip)};
            g.mixer.Reset(mixer.FindGroup("Game"));
            g.poolPriority = priority;
            return g;
        };
        // "Ping" and "Loud" use the same clip, so only their name and priority tell them apart.
        sf->_soundEffectGroups = {group("Ping", ping.get(), 0), group("Loud", ping.get(), 1),
                                  group("Loop", loop.get(), 0), group("Empty", nullptr, 0)};
        if (start) Testing::RT().Step(1.0 / 60.0);
        return sf;
    }
};

}  // namespace Testing
