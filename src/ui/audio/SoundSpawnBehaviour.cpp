/*
 * Keeps one shared instance of each spawn behaviour in a map keyed by its name, and implements the
 * two that alter a continuing sound. The Register calls have to run before Find can return a
 * behaviour, and again after a registry reset, which empties the map.
 */
#include "ui/audio/SoundSpawnBehaviour.h"

#include "platform/Reset.h"
#include "platform/audio/AudioSource.h"

std::unordered_map<std::string, std::shared_ptr<SoundSpawnBehaviourBase>>& SoundSpawnBehaviourBase::_allBehaviours() {
    static std::unordered_map<std::string, std::shared_ptr<SoundSpawnBehaviourBase>> all;
    // The static initialiser adds the reset hook once, on the first call, however often the map is
    // asked for.
    static const bool registered = Platform::ResetRegistry::Add([] { all.clear(); });
    (void)registered;
    return all;
}

void SoundSpawnBehaviourBase::Store(std::shared_ptr<SoundSpawnBehaviourBase> behaviour) {
    const std::string name = behaviour->_pBehaviourName();
    // Registering a name again replaces its entry, and the raw pointer Find gave out relies on
    // that entry staying in place.
    _allBehaviours()[name] = std::move(behaviour);
}

SoundSpawnBehaviourBase* SoundSpawnBehaviourBase::Find(const std::string& name) {
    auto& all = _allBehaviours();
    auto it = all.find(name);
    return it == all.end() ? nullptr : it->second.get();
}

void SoundSpawnBehaviourBase::Register() { Store(std::make_shared<SoundSpawnBehaviourBase>()); }
void SoundSpawnBehaviourRetrigger::Register() { Store(std::make_shared<SoundSpawnBehaviourRetrigger>()); }
void SoundSpawnBehaviourIncreaseExistingVolume::Register() {
    Store(std::make_shared<SoundSpawnBehaviourIncreaseExistingVolume>());
}
void SoundSpawnBehaviourIncreasePitch::Register() { Store(std::make_shared<SoundSpawnBehaviourIncreasePitch>()); }

void SoundSpawnBehaviourIncreaseExistingVolume::OnSoundContinue(Platform::AudioSource* source) {
    // Adds up over repeats: from 0.5, two continued requests give 0.7. A restart applies the
    // group's volume again.
    if (source) source->SetVolume(source->Volume() + 0.1f);
}

void SoundSpawnBehaviourIncreasePitch::OnSoundContinue(Platform::AudioSource* source) {
    if (source) source->SetPitch(source->Pitch() + 0.1f);
}

void SoundSpawnBehaviourRegistrar::Register() {
    SoundSpawnBehaviourBase::Register();
    SoundSpawnBehaviourRetrigger::Register();
    SoundSpawnBehaviourIncreaseExistingVolume::Register();
    SoundSpawnBehaviourIncreasePitch::Register();
}
