#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Object.h"
#include "platform/assets/DataAsset.h"

namespace Platform {

class AudioMixer;

// One bus of a mixer: its gain multiplies those of its parents up to the master.
class AudioMixerGroup : public Object {
public:
    AudioMixerGroup() = default;
    AudioMixer* Mixer() const { return mixer_; }
    AudioMixerGroup* Parent() const { return parent_; }
    // The linear gain through this group and every parent: 0 when any of them is at -80 dB or less.
    float Gain() const;

private:
    friend class AudioMixer;
    AudioMixer* mixer_ = nullptr;
    AudioMixerGroup* parent_ = nullptr;
    int parameter_ = -1;  // the exposed parameter bound to this group's volume
};

// A data asset: a tree of groups and exposed float parameters in decibels bound to group
// volumes. Groups are listed parents first; a group without a parent is a root (the first one
// is the master). Scene fields name a group as {"asset": "<mixer>:<group>"}.
class AudioMixer : public DataAsset {
public:
    struct GroupInfo {
        std::string name;
        std::string parent;  // empty for a root
    };
    struct ExposedParameter {
        std::string name;
        std::string group;  // whose volume it is
        float value = 0.0f;  // dB
    };
    static constexpr float kSilenceDb = -80.0f;

    std::vector<GroupInfo> _groups;
    std::vector<ExposedParameter> _exposedParameters;

    AudioMixer() = default;
    ~AudioMixer() override;

    // None for a name the mixer does not have.
    AudioMixerGroup* FindGroup(std::string_view name) const;
    AudioMixerGroup* Master() const;
    const std::vector<std::unique_ptr<AudioMixerGroup>>& Groups() const;

    // False for an unknown name or a value that is not a finite number.
    virtual bool SetFloat(std::string_view name, float value);
    // False, with `value` set to 0, for an unknown name.
    virtual bool GetFloat(std::string_view name, float& value) const;

    static float DbToGain(float db);

private:
    void Build() const;
    int ParameterIndex(std::string_view name) const;

    mutable bool built_ = false;
    mutable std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
};

}  // namespace Platform
