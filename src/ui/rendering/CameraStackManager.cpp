/*
 * Puts the UI camera into the main camera's render stack on enabling and takes it out again on
 * disabling. The two render data handles link these steps: they are set only when both cameras
 * were found, and OnDisable undoes the stacking only if both still exist. A separate helper casts
 * a viewport point onto a plane in the world.
 */
#include "ui/rendering/CameraStackManager.h"

#include "core/seams/Facades.h"
#include "platform/SceneObject.h"
#include "platform/reflection/Registry.h"
#include "ui/screens/ScreenFacade.h"

PLATFORM_REGISTER(CameraStackManager, Platform::Component, f.Field("_uiCamera", &Self::_uiCamera);
                  f.Field("_gameCamera", &Self::_gameCamera));

void CameraStackManager::OnEnable() {
    Component::OnEnable();
    // Clearing the handles first means that an early return below leaves OnDisable nothing to undo
    // from an earlier enabling.
    _uiCameraUACD.Reset();
    _gameCameraUACD.Reset();
    ScreenFacade* facade = Facades<ScreenFacade>::Instance();
    if (facade == nullptr) return;
    // Both camera fields are overwritten here, so values set in the editor last only while there
    // is no facade.
    _gameCamera.Reset(Platform::Camera::Main());
    _uiCamera.Reset(facade->_pMainUICamera());
    Platform::Camera* game = _gameCamera.Get();
    Platform::Camera* ui = _uiCamera.Get();
    if (game == nullptr || ui == nullptr) return;
    _uiCameraUACD.Reset(Platform::CameraRenderData::Of(ui));
    _gameCameraUACD.Reset(Platform::CameraRenderData::Of(game));
    _uiCameraUACD->SetRenderType(Platform::CameraRenderData::RenderType::Overlay);
    _gameCameraUACD->AddToStack(ui);
    _gameCameraUACD->SetRenderType(Platform::CameraRenderData::RenderType::Base);
}

void CameraStackManager::OnDisable() {
    Platform::CameraRenderData* ui = _uiCameraUACD.Get();
    Platform::CameraRenderData* game = _gameCameraUACD.Get();
    if (ui != nullptr && game != nullptr) {
        // Back to a base camera, the type that renders by itself and not as part of a stack.
        ui->SetRenderType(Platform::CameraRenderData::RenderType::Base);
        game->RemoveFromStack(_uiCamera.Get());
    }
    Component::OnDisable();
}

namespace VeltoEngine {

bool CameraUtils::ViewToWorldPositionOnPlane(const Platform::Camera* camera, const Platform::Vector2& viewPos,
                                             const Platform::Plane& worldPlane, Platform::Vector3& worldPos) {
    worldPos = Platform::Vector3::Zero();
    if (camera == nullptr) return false;
    const Platform::Ray ray = camera->ViewportPointToRay(Platform::Vector3(viewPos.x, viewPos.y, 0));
    float enter = 0;
    if (!worldPlane.Raycast(ray, enter)) return false;
    // The raycast gives the distance along the ray, which GetPoint turns into the world position.
    worldPos = ray.GetPoint(enter);
    return true;
}

}  // namespace VeltoEngine
