#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/Object.h"
#include "ui/audio/SoundFacadePooledElement.h"

namespace Platform {
class AudioSource;
class Transform;
}  // namespace Platform

// A fixed set of sound elements: a free stack and an in-use list, oldest first.
class SoundFacadePool {
public:
    // `size` children of the sound manager's object, named nameIdentifier + "SFXPool" + index.
    SoundFacadePool(int size, const std::string& nameIdentifier);

    // A free element (the top of the free stack), else the in-use element of the lowest
    // priority strictly below `priority` (oldest among equals), taken over; else none.
    SoundFacadePooledElement* GetFreeElement(int priority);
    SoundFacadePooledElement* GetExistingElementByGroupName(const std::string& soundGroupName) const;
    void ReturnToPool(SoundFacadePooledElement* elem);
    void UpdateUsedElements();
    void LateUpdateUsedElements();

    void StopAll();
    void StopAllByGroupName(const std::string& soundGroupID);
    void StopAllByClipName(const std::string& clipName);
    void StopAllByTag(const std::optional<std::string>& tagName);
    void StopAllByTrackedTransform(const Platform::Transform* followTarget);

    Platform::AudioSource* GetPlayingAudioSourceByTag(const std::optional<std::string>& tagName) const;
    void GetAllPlayingAudioSourcesByTag(const std::optional<std::string>& tagName,
                                        std::vector<Platform::AudioSource*>& targetArray) const;
    Platform::AudioSource* GetPlayingAudioSourceByClipName(const std::string& clipName) const;
    void GetAllPlayingAudioSourcesByClipName(const std::string& clipName,
                                             std::vector<Platform::AudioSource*>& targetArray) const;
    SoundFacadePooledElement* FindActiveAudioElementByTransform(const Platform::Transform* tf) const;

    std::string ReportPools();

    int _pPoolSize() const { return _poolSize; }
    int _pUsedCount() const { return _usedElementHead + 1; }
    int _pUnusedCount() const { return _unusedElementHead + 1; }
    SoundFacadePooledElement* Element(int index) const;
    // Whether the element is in this pool's in-use list.
    bool IsInUse(const SoundFacadePooledElement* elem) const;

private:
    // The in-use elements as they are now, so a walk survives elements leaving the list.
    const std::vector<SoundFacadePooledElement*>& SnapshotUsed();
    template <class F>
    SoundFacadePooledElement* FirstUsed(F&& match) const;

    std::vector<Platform::Ref<SoundFacadePooledElement>> _poolElements;
    std::vector<int> _unusedElements;
    int _unusedElementHead = -1;
    std::vector<int> _usedElements;
    int _usedElementHead = -1;
    int _poolSize = 0;
    std::string _dummySB;
    std::vector<SoundFacadePooledElement*> walk_;
    std::vector<SoundFacadePooledElement*> updateWalk_;
};
