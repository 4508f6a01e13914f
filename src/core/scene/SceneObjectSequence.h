#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/SceneObject.h"

// Shows the objects of a list one after another, each for `_delay` seconds of game time.
class SceneObjectSequence : public Platform::Component {
public:
    std::vector<Platform::Ref<Platform::SceneObject>> _gameObjects;
    float _delay = 0.3f;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Platform::Routine Sequence();
    // The listed object at `index` when the sequence may toggle it.
    Platform::SceneObject* Shown(std::size_t index);
    void Toggle(Platform::SceneObject& o, bool active);
    Platform::RoutineHandle routine_;
    bool toggling_ = false;
    bool warnedSelf_ = false;
    bool warnedReentry_ = false;
};
