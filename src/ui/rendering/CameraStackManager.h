#pragma once
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/CameraRenderData.h"
#include "platform/math/Plane.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

// While enabled, the screen facade's UI camera renders as an overlay on top of the main camera.
class CameraStackManager : public Platform::Component {
public:
    static constexpr const char* DEBUG_LOG_PREFIX = "[CameraStackManager] ";

    Platform::Ref<Platform::Camera> _uiCamera;
    Platform::Ref<Platform::Camera> _gameCamera;
    Platform::Ref<Platform::CameraRenderData> _uiCameraUACD;
    Platform::Ref<Platform::CameraRenderData> _gameCameraUACD;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

namespace VeltoEngine {

class CameraUtils {
public:
    CameraUtils() = delete;

    // Where the camera's ray through the viewport point (0..1 across the view) meets the plane in
    // front of it; false, and the zero vector, without a camera or a meeting point.
    static bool ViewToWorldPositionOnPlane(const Platform::Camera* camera, const Platform::Vector2& viewPos,
                                           const Platform::Plane& worldPlane, Platform::Vector3& worldPos);
};

}  // namespace VeltoEngine
