#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace Platform {
class AudioSource;
}

// What a request for a sound does when one of its group may already be in use, and what
// happens to that sound. Behaviours are found by name in a registry that lives for the run.
class SoundSpawnBehaviourBase {
public:
    enum class CREATION_BEHAVIOUR : std::int32_t { CREATE_NEW = 0, MODIFY_THEN_CREATE_IF_NONE_EXIST = 1, ALWAYS_MODIFY = 2 };

    virtual ~SoundSpawnBehaviourBase() = default;
    virtual std::string _pBehaviourName() const { return "SoundSpawnBehaviourBase"; }
    virtual CREATION_BEHAVIOUR _pCreationBehaviour() const { return CREATION_BEHAVIOUR::CREATE_NEW; }
    // Whether a modified sound restarts.
    virtual bool _pRetrigger() const { return true; }
    virtual void OnSoundPlay(Platform::AudioSource* source) { (void)source; }
    virtual void OnSoundContinue(Platform::AudioSource* source) { (void)source; }

    static void Register();
    // None for a name that is not registered.
    static SoundSpawnBehaviourBase* Find(const std::string& name);
    static std::unordered_map<std::string, std::shared_ptr<SoundSpawnBehaviourBase>>& _allBehaviours();

protected:
    static void Store(std::shared_ptr<SoundSpawnBehaviourBase> behaviour);
};

class SoundSpawnBehaviourRetrigger : public SoundSpawnBehaviourBase {
public:
    std::string _pBehaviourName() const override { return "SoundSpawnBehaviourRetrigger"; }
    CREATION_BEHAVIOUR _pCreationBehaviour() const override {
        return CREATION_BEHAVIOUR::MODIFY_THEN_CREATE_IF_NONE_EXIST;
    }
    bool _pRetrigger() const override { return true; }
    static void Register();
};

class SoundSpawnBehaviourIncreaseExistingVolume : public SoundSpawnBehaviourBase {
public:
    std::string _pBehaviourName() const override { return "SoundSpawnBehaviourIncreaseExistingVolume"; }
    CREATION_BEHAVIOUR _pCreationBehaviour() const override {
        return CREATION_BEHAVIOUR::MODIFY_THEN_CREATE_IF_NONE_EXIST;
    }
    bool _pRetrigger() const override { return false; }
    void OnSoundContinue(Platform::AudioSource* source) override;
    static void Register();
};

class SoundSpawnBehaviourIncreasePitch : public SoundSpawnBehaviourBase {
public:
    std::string _pBehaviourName() const override { return "SoundSpawnBehaviourIncreasePitch"; }
    CREATION_BEHAVIOUR _pCreationBehaviour() const override {
        return CREATION_BEHAVIOUR::MODIFY_THEN_CREATE_IF_NONE_EXIST;
    }
    bool _pRetrigger() const override { return false; }
    void OnSoundContinue(Platform::AudioSource* source) override;
    static void Register();
};

class SoundSpawnBehaviourRegistrar {
public:
    // Base, Retrigger, IncreaseExistingVolume and IncreasePitch, in that order.
    static void Register();
};
