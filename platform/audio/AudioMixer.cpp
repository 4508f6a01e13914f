/*
 * Computes the linear gain of each group from decibel parameters that can be changed by name while
 * running. The serialized lists _groups and _exposedParameters are the source; Build turns them
 * into linked AudioMixerGroup objects the first time a group is asked for, and does so once. Each
 * group stores the index of its parameter, not a copy of the value, so a SetFloat is heard at the
 * next call of Gain. Since the index is kept, the entries of _exposedParameters must hold their
 * places after the build.
 */
#include "platform/audio/AudioMixer.h"

#include <cmath>

#include "platform/Log.h"
#include "platform/reflection/Registry.h"

namespace Platform {

float AudioMixerGroup::Gain() const {
    float gain = 1.0f;
    for (const AudioMixerGroup* g = this; g != nullptr; g = g->parent_) {
        // A group without a parameter counts as a gain of 1, and the walk still goes on to its
        // parent. With -20 dB here and -20 dB on the parent the result is 0.1 * 0.1 = 0.01.
        if (g->parameter_ < 0 || !mixer_) continue;
        gain *= AudioMixer::DbToGain(mixer_->_exposedParameters[static_cast<std::size_t>(g->parameter_)].value);
        if (gain == 0.0f) break;
    }
    return gain;
}

AudioMixer::~AudioMixer() = default;

float AudioMixer::DbToGain(float db) {
    // Written as a negated comparison so that NaN gives 0 as well. Exactly -80 dB is silence, not
    // 0.0001.
    if (!(db > kSilenceDb)) return 0.0f;
    return std::pow(10.0f, db / 20.0f);
}

void AudioMixer::Build() const {
    if (built_) return;
    // Set before the loops because FindGroup calls Build again; set afterwards, the two would call
    // each other without end.
    built_ = true;
    for (const GroupInfo& info : _groups) {
        if (info.name.empty() || FindGroup(info.name)) {
            Log::Error("[AudioMixer] \"" + Name() + "\": group \"" + info.name + "\" is unnamed or listed twice");
            continue;
        }
        auto group = std::make_unique<AudioMixerGroup>();
        group->SetName(info.name);
        group->mixer_ = const_cast<AudioMixer*>(this);
        if (!info.parent.empty()) {
            // The search sees just the groups added so far, so parent links point backwards and
            // cannot form a loop, which Gain relies on to finish. With an unknown parent the group
            // is still added, as a root.
            group->parent_ = FindGroup(info.parent);
            if (!group->parent_)
                Log::Error("[AudioMixer] \"" + Name() + "\": group \"" + info.name + "\" names the parent \"" +
                           info.parent + "\", which is not listed before it");
        }
        groups_.push_back(std::move(group));
    }
    for (std::size_t i = 0; i < _exposedParameters.size(); ++i) {
        const ExposedParameter& p = _exposedParameters[i];
        AudioMixerGroup* g = FindGroup(p.group);
        if (!g) {
            Log::Error("[AudioMixer] \"" + Name() + "\": parameter \"" + p.name + "\" names no group of the mixer");
            continue;
        }
        // When two parameters name the same group, the later one in the list takes its volume.
        g->parameter_ = static_cast<int>(i);
    }
}

AudioMixerGroup* AudioMixer::FindGroup(std::string_view name) const {
    Build();
    for (const auto& g : groups_)
        if (g->Name() == name) return g.get();
    return nullptr;
}

AudioMixerGroup* AudioMixer::Master() const {
    Build();
    // The first group that was accepted, which need not be the first one listed if that entry was
    // refused.
    return groups_.empty() ? nullptr : groups_.front().get();
}

const std::vector<std::unique_ptr<AudioMixerGroup>>& AudioMixer::Groups() const {
    Build();
    return groups_;
}

int AudioMixer::ParameterIndex(std::string_view name) const {
    for (std::size_t i = 0; i < _exposedParameters.size(); ++i)
        if (_exposedParameters[i].name == name) return static_cast<int>(i);
    return -1;
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
    const int i = ParameterIndex(name);
    // A refused value leaves the old one in place, so no NaN or infinity enters through this call.
    if (i < 0 || !std::isfinite(value)) return false;
    _exposedParameters[static_cast<std::size_t>(i)].value = value;
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
    const int i = ParameterIndex(name);
    value = i < 0 ? 0.0f : _exposedParameters[static_cast<std::size_t>(i)].value;
    return i >= 0;
}

}  // namespace Platform

PLATFORM_REGISTER(Platform::AudioMixer::GroupInfo, void, f.Field("name", &Self::name);
                  f.Field("parent", &Self::parent));
PLATFORM_REGISTER(Platform::AudioMixer::ExposedParameter, void, f.Field("name", &Self::name);
                  f.Field("group", &Self::group); f.Field("value", &Self::value));
PLATFORM_REGISTER(Platform::AudioMixerGroup, Platform::Object, );
PLATFORM_REGISTER(Platform::AudioMixer, Platform::DataAsset, f.Field("_groups", &Self::_groups);
                  f.Field("_exposedParameters", &Self::_exposedParameters));
