#pragma once
#include <cstdint>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/SceneObject.h"
#include "platform/reflection/Registry.h"

// A door that slides open while the player stands in its trigger: its width (x scale) runs to
// 0 when opening and back to 1 when closing, fast at first and slowing towards the end.
class AutoDoor : public Platform::Component {
    PLATFORM_REFLECT(AutoDoor, Platform::Component, f.Field("_slidingDoor", &Self::_slidingDoor));

public:
    enum class EDoorState : std::int32_t { NULL_ = 0, OPEN = 1, CLOSED = 2 };

    Platform::Ref<Platform::SceneObject> _slidingDoor;
    EDoorState _doorState = EDoorState::NULL_;
    float _doorSlideAnimTime = 0;
    float _doorSlideStartPos = 0;

protected:
    void OnFrame() override;
    void OnTriggerBegin(Platform::Collider* other) override;
    void OnTriggerEnd(Platform::Collider* other) override;

private:
    void StartSlide(EDoorState state, const char* sound);
};
