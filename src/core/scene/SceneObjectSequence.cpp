#include "core/scene/SceneObjectSequence.h"

#include <algorithm>
#include "platform/reflection/Registry.h"

PLATFORM_REGISTER(SceneObjectSequence, Platform::Component,
    f.Field("_gameObjects", &Self::_gameObjects);
    f.Field("_delay", &Self::_delay));

void SceneObjectSequence::OnEnable() {
    Component::OnEnable();
    routine_ = Platform::StartRoutine(*this, Sequence());
}

void SceneObjectSequence::OnDisable() {
    // Routines outlive a disable; the sequence must not, so enabling starts it over.
    Platform::StopRoutine(routine_);
    routine_ = {};
    Component::OnDisable();
}

Platform::Routine SceneObjectSequence::Sequence() {
    for (auto& o : _gameObjects)
        if (o) o->SetActive(false);
    if (_gameObjects.empty()) co_return;
    std::size_t index = 0;
    while (true) {
        if (index >= _gameObjects.size()) index = 0;  // the list may have shrunk
        if (auto* current = _gameObjects[index].Get()) current->SetActive(true);
        co_await Platform::WaitForSeconds(_delay);
        co_await Platform::WaitForEndOfFrame();
        if (index < _gameObjects.size())
            if (auto* current = _gameObjects[index].Get()) current->SetActive(false);
        index = (index + 1) % std::max<std::size_t>(_gameObjects.size(), 1);
    }
}
