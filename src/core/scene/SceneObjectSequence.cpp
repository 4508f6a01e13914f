#include "core/scene/SceneObjectSequence.h"

#include <algorithm>
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/reflection/Registry.h"

PLATFORM_REGISTER(SceneObjectSequence, Platform::Component,
    f.Field("_gameObjects", &Self::_gameObjects);
    f.Field("_delay", &Self::_delay));

void SceneObjectSequence::OnEnable() {
    Component::OnEnable();
    if (toggling_) {
        // Sequences whose lists hold each other's objects would restart each other without end.
        if (!warnedReentry_) {
            warnedReentry_ = true;
            Platform::Log::Warning("[SceneObjectSequence] Enabled again while showing or hiding a listed object; "
                                   "not restarted",
                                   this);
        }
        return;
    }
    routine_ = Platform::StartRoutine(*this, Sequence());
}

void SceneObjectSequence::Toggle(Platform::SceneObject& o, bool active) {
    const bool outer = toggling_;
    toggling_ = true;
    o.SetActive(active);
    toggling_ = outer;
}

void SceneObjectSequence::OnDisable() {
    // Routines outlive a disable; the sequence must not, so enabling starts it over.
    Platform::StopRoutine(routine_);
    routine_ = {};
    Component::OnDisable();
}

Platform::SceneObject* SceneObjectSequence::Shown(std::size_t index) {
    Platform::SceneObject* o = _gameObjects[index].Get();
    if (!o) return nullptr;
    // Toggling its own object (or one above it) would disable and re-enable this component from
    // inside its own hooks, again and again.
    if (GetTransform()->IsChildOf(o->GetTransform())) {
        if (!warnedSelf_) {
            warnedSelf_ = true;
            Platform::Log::Warning("[SceneObjectSequence] The list holds " + o->ToString() +
                                       ", which carries the sequence itself; it is skipped",
                                   this);
        }
        return nullptr;
    }
    return o;
}

Platform::Routine SceneObjectSequence::Sequence() {
    for (std::size_t i = 0; i < _gameObjects.size(); ++i)
        if (auto* o = Shown(i)) Toggle(*o, false);
    if (_gameObjects.empty()) co_return;
    std::size_t index = 0;
    while (true) {
        if (index >= _gameObjects.size()) index = 0;  // the list may have shrunk
        if (auto* current = Shown(index)) Toggle(*current, true);
        co_await Platform::WaitForSeconds(_delay);
        co_await Platform::WaitForEndOfFrame();
        if (index < _gameObjects.size())
            if (auto* current = Shown(index)) Toggle(*current, false);
        index = (index + 1) % std::max<std::size_t>(_gameObjects.size(), 1);
    }
}
