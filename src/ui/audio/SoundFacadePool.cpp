/*
 * Hands out a fixed set of sound-playing scene objects and takes them back, without creating more
 * after construction. Elements are known by index, and an index moves between two lists: a stack
 * of unused ones and a used list kept in order of hand-out. Each head is the position of the last
 * filled slot, with -1 for an empty list. When nothing is free, GetFreeElement may take over a
 * playing element of lower priority. Updates and stops walk a copy of the used list, because an
 * element that finishes can leave it in mid-walk.
 */
#include "ui/audio/SoundFacadePool.h"

#include <algorithm>

#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/audio/AudioSource.h"
#include "ui/audio/SoundFacade.h"

namespace {
// An element without a source or a clip never matches, not even for an empty name.
bool ClipNamed(const SoundFacadePooledElement& e, const std::string& clipName) {
    const Platform::AudioSource* s = e._pAudioSource();
    const Platform::AudioClip* clip = s ? s->Clip() : nullptr;
    return clip != nullptr && clip->Name() == clipName;
}
}  // namespace

// A negative size becomes 0 first; cast to size_t as it stands, it would turn into a huge
// allocation.
SoundFacadePool::SoundFacadePool(int size, const std::string& nameIdentifier) : _poolSize(std::max(size, 0)) {
    SoundFacade* owner = SoundFacade::_pInstance();
    Platform::Transform* parent = owner ? owner->GetTransform() : nullptr;
    // Both lists get full length because the whole pool may be in either one. Moving an index then
    // just writes a slot and never allocates; -1 marks a slot with nothing in it.
    _unusedElements.assign(static_cast<std::size_t>(_poolSize), -1);
    _usedElements.assign(static_cast<std::size_t>(_poolSize), -1);
    _poolElements.reserve(static_cast<std::size_t>(_poolSize));
    walk_.reserve(static_cast<std::size_t>(_poolSize));
    for (int i = 0; i < _poolSize; ++i) {
        _dummySB.clear();
        _dummySB += nameIdentifier;
        _dummySB += "SFXPool";
        _dummySB += std::to_string(i);
        Platform::SceneObject* o = Platform::SceneObject::Create(_dummySB);
        if (parent) o->GetTransform()->SetParent(parent, false);
        auto* elem = o->AddComponent<SoundFacadePooledElement>();
        elem->_pAudioSource(o->AddComponent<Platform::AudioSource>());
        _poolElements.emplace_back(elem);
        _unusedElements[static_cast<std::size_t>(i)] = i;
    }
    // With 32 elements the head is 31, so element 31 is handed out first. With none it is -1,
    // which already means empty.
    _unusedElementHead = _poolSize - 1;
}

// Gives null for an index outside the pool, including the -1 of an empty slot. The walks below
// also check for null before they use an element.
SoundFacadePooledElement* SoundFacadePool::Element(int index) const {
    if (index < 0 || index >= static_cast<int>(_poolElements.size())) return nullptr;
    return _poolElements[static_cast<std::size_t>(index)].Get();
}

bool SoundFacadePool::IsInUse(const SoundFacadePooledElement* elem) const {
    for (int i = 0; i <= _usedElementHead; ++i)
        if (Element(_usedElements[static_cast<std::size_t>(i)]) == elem) return true;
    return false;
}

// Takes the top of the unused stack if there is one. Otherwise it looks for the lowest priority
// strictly below the new sound's. With used priorities 5, 2, 2, a request of 3 takes the first 2,
// while a request of 2 gets null, so equals never displace each other.
SoundFacadePooledElement* SoundFacadePool::GetFreeElement(int priority) {
    if (_unusedElementHead >= 0) {
        const int index = _unusedElements[static_cast<std::size_t>(_unusedElementHead)];
        _unusedElements[static_cast<std::size_t>(_unusedElementHead)] = -1;
        --_unusedElementHead;
        _usedElements[static_cast<std::size_t>(++_usedElementHead)] = index;
        return Element(index);
    }
    // Reached with nothing free and nothing used, as in a pool of size 0.
    if (_usedElementHead < 0) return nullptr;
    SoundFacadePooledElement* pick = nullptr;
    for (int i = 0; i <= _usedElementHead; ++i) {
        SoundFacadePooledElement* e = Element(_usedElements[static_cast<std::size_t>(i)]);
        if (!e || e->_pPriority() >= priority) continue;
        if (!pick || e->_pPriority() < pick->_pPriority()) pick = e;
    }
    // The element keeps its place in the used list and is not pushed again. OnHijack must
    // therefore not return it to the pool, or the caller would hold an element that is also listed
    // as unused.
    if (pick) pick->OnHijack();
    return pick;
}

SoundFacadePooledElement* SoundFacadePool::GetExistingElementByGroupName(const std::string& soundGroupName) const {
    return FirstUsed([&](const SoundFacadePooledElement& e) {
        return e._pSoundEffectInfo() && e._pSoundEffectInfo()->soundGroupName == soundGroupName;
    });
}

// Closes the gap so the rest keep their order. Returning 7 from 4, 7, 2 leaves 4, 2, -1, and 7 is
// the next one handed out. An element that is not in use changes nothing, so a second return
// cannot list an index twice.
void SoundFacadePool::ReturnToPool(SoundFacadePooledElement* elem) {
    for (int i = 0; i <= _usedElementHead; ++i) {
        const int index = _usedElements[static_cast<std::size_t>(i)];
        // The null test matters because Element can itself give null, which would otherwise match
        // a null argument.
        if (Element(index) != elem || elem == nullptr) continue;
        for (int j = i; j < _usedElementHead; ++j)
            _usedElements[static_cast<std::size_t>(j)] = _usedElements[static_cast<std::size_t>(j + 1)];
        _usedElements[static_cast<std::size_t>(_usedElementHead)] = -1;
        --_usedElementHead;
        _unusedElements[static_cast<std::size_t>(++_unusedElementHead)] = index;
        return;
    }
}

// Refills one shared list, so the result holds only until the next call. Entries can be null.
const std::vector<SoundFacadePooledElement*>& SoundFacadePool::SnapshotUsed() {
    walk_.clear();
    for (int i = 0; i <= _usedElementHead; ++i) walk_.push_back(Element(_usedElements[static_cast<std::size_t>(i)]));
    return walk_;
}

void SoundFacadePool::UpdateUsedElements() {
    // Completing an element shifts the list and a callback may start another sound: the walk
    // goes over the list as it was, skipping what has left it since.
    if (_usedElementHead < 0) return;
    // Its own list, not the shared walk a callback may refill; the storage stays between frames.
    std::vector<SoundFacadePooledElement*> used = std::move(updateWalk_);
    const std::vector<SoundFacadePooledElement*>& snapshot = SnapshotUsed();
    used.assign(snapshot.begin(), snapshot.end());
    // Walking the live list by index would skip a sound: when the first of two finishes, the
    // second slides into slot 0 while the walk goes on to 1.
    for (SoundFacadePooledElement* e : used)
        if (e && IsInUse(e)) e->UpdateElement();
    updateWalk_ = std::move(used);
}

// Walks the live list, so LateUpdateElement must not return its element to the pool; the next one
// would slide into this slot and miss its turn.
void SoundFacadePool::LateUpdateUsedElements() {
    for (int i = 0; i <= _usedElementHead; ++i)
        if (SoundFacadePooledElement* e = Element(_usedElements[static_cast<std::size_t>(i)])) e->LateUpdateElement();
}

// Uses a snapshot because an element that leaves the used list while stopping shifts those behind
// it.
void SoundFacadePool::StopAll() {
    for (SoundFacadePooledElement* e : SnapshotUsed())
        if (e) e->Stop();
}

void SoundFacadePool::StopAllByGroupName(const std::string& soundGroupID) {
    for (SoundFacadePooledElement* e : SnapshotUsed())
        if (e && e->_pSoundEffectInfo() && e->_pSoundEffectInfo()->soundGroupName == soundGroupID) e->Stop();
}

void SoundFacadePool::StopAllByClipName(const std::string& clipName) {
    for (SoundFacadePooledElement* e : SnapshotUsed())
        if (e && ClipNamed(*e, clipName)) e->Stop();
}

// Passing no tag stops the untagged elements, since two empty optionals compare equal.
void SoundFacadePool::StopAllByTag(const std::optional<std::string>& tagName) {
    for (SoundFacadePooledElement* e : SnapshotUsed())
        if (e && e->_pTag() == tagName) e->Stop();
}

// Null matches the elements that track no transform.
void SoundFacadePool::StopAllByTrackedTransform(const Platform::Transform* followTarget) {
    for (SoundFacadePooledElement* e : SnapshotUsed())
        if (e && e->_pTrackableTransform() == followTarget) e->Stop();
}

// Gives the match that was handed out earliest, or null. The template's body lives here, so it can
// be used just within this source file.
template <class F>
SoundFacadePooledElement* SoundFacadePool::FirstUsed(F&& match) const {
    for (int i = 0; i <= _usedElementHead; ++i) {
        SoundFacadePooledElement* e = Element(_usedElements[static_cast<std::size_t>(i)]);
        if (e && match(*e)) return e;
    }
    return nullptr;
}

Platform::AudioSource* SoundFacadePool::GetPlayingAudioSourceByTag(const std::optional<std::string>& tagName) const {
    SoundFacadePooledElement* e = FirstUsed([&](const SoundFacadePooledElement& x) { return x._pTag() == tagName; });
    return e ? e->_pAudioSource() : nullptr;
}

// Appends without clearing, so one array can collect results from several calls.
void SoundFacadePool::GetAllPlayingAudioSourcesByTag(const std::optional<std::string>& tagName,
                                                     std::vector<Platform::AudioSource*>& targetArray) const {
    for (int i = 0; i <= _usedElementHead; ++i) {
        SoundFacadePooledElement* e = Element(_usedElements[static_cast<std::size_t>(i)]);
        if (e && e->_pTag() == tagName) targetArray.push_back(e->_pAudioSource());
    }
}

Platform::AudioSource* SoundFacadePool::GetPlayingAudioSourceByClipName(const std::string& clipName) const {
    SoundFacadePooledElement* e = FirstUsed([&](const SoundFacadePooledElement& x) { return ClipNamed(x, clipName); });
    return e ? e->_pAudioSource() : nullptr;
}

// The sources added are never null, as ClipNamed rejects an element without one.
void SoundFacadePool::GetAllPlayingAudioSourcesByClipName(const std::string& clipName,
                                                          std::vector<Platform::AudioSource*>& targetArray) const {
    for (int i = 0; i <= _usedElementHead; ++i) {
        SoundFacadePooledElement* e = Element(_usedElements[static_cast<std::size_t>(i)]);
        if (e && ClipNamed(*e, clipName)) targetArray.push_back(e->_pAudioSource());
    }
}

SoundFacadePooledElement* SoundFacadePool::FindActiveAudioElementByTransform(const Platform::Transform* tf) const {
    // Without this test, null would match an element that follows nothing.
    if (!tf) return nullptr;
    return FirstUsed([&](const SoundFacadePooledElement& e) { return e._pTrackableTransform() == tf; });
}

// The last name under unused is the next to be handed out. A null element leaves a blank line, so
// the lines still add up to the pool size. The text is built in a reused buffer and returned as a
// copy.
std::string SoundFacadePool::ReportPools() {
    _dummySB.clear();
    _dummySB += "Unused Elements\n";
    for (int i = 0; i <= _unusedElementHead; ++i) {
        if (SoundFacadePooledElement* e = Element(_unusedElements[static_cast<std::size_t>(i)])) _dummySB += e->Name();
        _dummySB += "\n";
    }
    _dummySB += "\n\nUsed Elements\n";
    for (int i = 0; i <= _usedElementHead; ++i) {
        if (SoundFacadePooledElement* e = Element(_usedElements[static_cast<std::size_t>(i)])) _dummySB += e->Name();
        _dummySB += "\n";
    }
    return _dummySB;
}
