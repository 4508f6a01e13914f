#pragma once
#include <functional>

#include "platform/Object.h"
#include "platform/input/Input.h"
#include "platform/reflection/Registry.h"
#include "platform/ui/UiEventDispatcher.h"

namespace VeltoEngine {

// A UI input source whose touch count and touch reads can be replaced by functions.
class OverridableInput : public Platform::UiInputSource {
    PLATFORM_REFLECT(OverridableInput, Platform::UiInputSource, );

public:
    static constexpr const char* LOG_TAG = "[OverridableInput] ";
    using GetTouchCountFn = std::function<int()>;
    using GetTouchFn = std::function<Platform::Touch(int index)>;

    // The first instance created, while it lives.
    static OverridableInput* _pInstance();

    const GetTouchCountFn& _pGetTouchCountOverride() const { return _getTouchCountOverride; }
    void _pGetTouchCountOverride(GetTouchCountFn fn) { _getTouchCountOverride = std::move(fn); }
    const GetTouchFn& _pGetTouchOverride() const { return _getTouchOverride; }
    void _pGetTouchOverride(GetTouchFn fn) { _getTouchOverride = std::move(fn); }

    int TouchCount() override;
    Platform::Touch GetTouch(int index) override;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    GetTouchCountFn _getTouchCountOverride;
    GetTouchFn _getTouchOverride;
};

// The standard UI input module with an OverridableInput of its own as its input override.
class OverridableInputModule : public Platform::StandardInputModule {
    PLATFORM_REFLECT(OverridableInputModule, Platform::StandardInputModule, );

public:
    static constexpr const char* LOG_TAG = "[OverridableInputModule] ";

protected:
    void OnCreate() override;
};

}  // namespace VeltoEngine
