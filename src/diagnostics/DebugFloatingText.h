#pragma once
#include <string>

#include "core/pools/OnDemandPrefabPool.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/Transform.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/reflection/Registry.h"
#include "platform/ui/Text.h"

// A pool of templates made on demand that takes every copy back at the end of each frame, so a
// copy handed out lives for the frame it was taken in.
template <class TPool, class TInstance>
class DebugRenderPrefabPool : public VeltoEngine::OnDemandPrefabPool<TPool, TInstance> {
protected:
    void OnCreate() override {
        VeltoEngine::OnDemandPrefabPool<TPool, TInstance>::OnCreate();
        _waitForEndOfFrame = Platform::WaitForEndOfFrame();
    }

    void OnEnable() override {
        VeltoEngine::OnDemandPrefabPool<TPool, TInstance>::OnEnable();
        // One emptying routine, even when re-enabled before the old one noticed the disable.
        Platform::StopRoutine(_emptyRoutine);
        _emptyRoutine = Platform::StartRoutine(*this, EmptyAtEndOfFrame());
    }

    // Reused for every wait: its frame is taken when a routine suspends on it.
    Platform::detail::WaitAwaiter _waitForEndOfFrame;

private:
    Platform::Routine EmptyAtEndOfFrame() {
        while (this->IsActiveAndEnabled()) {
            Platform::detail::WaitAwaiter wait = _waitForEndOfFrame;
            co_await wait;
            this->ReturnAllToPool();
        }
    }

    Platform::RoutineHandle _emptyRoutine;
};

// A world-space label facing a camera, drawn for one frame.
class DebugFloatingText : public Platform::Component {
    PLATFORM_REFLECT(DebugFloatingText, Platform::Component, f.Field("_uiText", &Self::_uiText));

public:
    // Shows `text` at `position` for the current frame; with a camera, `camSpaceOffset` is taken
    // in the camera's space (its direction and scale, not its position).
    static void Draw(const Platform::Vector3& position, const Platform::Vector3& camSpaceOffset,
                     const std::string& text, const Platform::Color& colour, Platform::Transform* cameraTrans);

    void SetText(const std::string& newText);
    void SetColour(const Platform::Color& newColour);
    // A new camera is kept and faced at once.
    void SetCamera(Platform::Transform* newCameraTrans);
    // Takes the camera's orientation, so the label lies parallel to the view.
    void FaceCamera();

    Platform::Ref<Platform::Text> _uiText;
    Platform::Transform* _pCameraTrans() const { return _cameraTrans.Get(); }

protected:
    void OnLateFrame() override;

private:
    Platform::Ref<Platform::Transform> _cameraTrans;
};

class DebugFloatingTextPool : public DebugRenderPrefabPool<DebugFloatingTextPool, DebugFloatingText> {
public:
    static constexpr const char* PREFAB_NAME = "DebugFloatingText";

protected:
    // Looked up by name on every access; none when the resource is missing.
    Platform::SceneObject* _pPrefab() override;
};
