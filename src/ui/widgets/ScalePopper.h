#pragma once
#include <vector>

#include "core/math/Easing.h"
#include "platform/Callback.h"
#include "platform/Component.h"
#include "platform/SceneObject.h"
#include "platform/math/Vector3.h"

// Grows an object to `_popScale` times its kept scale and shrinks it back, along two easing curves.
class ScalePopper : public Platform::Component {
public:
    static constexpr const char* LOG_TAG = "[ScalePopper] ";
    using OnEnd = Platform::Callback<void()>;

    float _popScale = 2;
    float _popTime = 0;
    float _unpopTime = 0.2f;
    Easing::EaseType _popEasing = Easing::EaseType::EaseInSine;
    Easing::EaseType _unpopEasing = Easing::EaseType::EaseInSine;
    Platform::Vector3 _baseScale{1, 1, 1};
    float _currentScale = 1;
    float _popClock = 0;
    bool _isPopping = false;
    std::vector<OnEnd> _onNextPopEnd;

    // Starts a pop from the kept scale; `onEnd` (when set) runs once when it has shrunk back.
    void TriggerPop(OnEnd onEnd = nullptr);
    void UpdatePop(float dt);

    // Pops any object once with a popper that removes itself afterwards; on an object this
    // already pops, the same popper takes the new parameters and starts again.
    static void Pop(Platform::SceneObject* obj, float popScale, float popTime, float unpopTime,
                    Easing::EaseType popEasing, Easing::EaseType unpopEasing, OnEnd onEndPop = nullptr);

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    void EndPop();
    bool _addedByPop = false;
};
