/*
 * Places camera-facing text labels in the world. Draw takes a label from the pool, positions it
 * and sets its text, colour and camera, and each late frame then turns the label to match that
 * camera. Without a pool or a label, Draw does nothing.
 */
#include "diagnostics/DebugFloatingText.h"

#include "platform/SceneObject.h"
#include "platform/assets/Resources.h"
#include "platform/math/Quaternion.h"

PLATFORM_REGISTER(DebugFloatingTextPool, PrefabPool, );

void DebugFloatingText::Draw(const Platform::Vector3& position, const Platform::Vector3& camSpaceOffset,
                             const std::string& text, const Platform::Color& colour, Platform::Transform* cameraTrans) {
    DebugFloatingTextPool* pool = DebugFloatingTextPool::_pInstance();
    DebugFloatingText* label = pool != nullptr ? pool->InstantiateTyped() : nullptr;
    if (label == nullptr) return;
    Platform::Vector3 placed = position;
    // The offset is given along the camera's axes, so it is turned into world space first; without
    // a camera it is ignored.
    if (cameraTrans != nullptr) placed += cameraTrans->TransformVector(camSpaceOffset);
    label->GetTransform()->SetPosition(placed);
    label->SetText(text);
    label->SetColour(colour);
    label->SetCamera(cameraTrans);
}

void DebugFloatingText::SetText(const std::string& newText) {
    if (Platform::Text* t = _uiText.Get()) t->SetText(newText);
}

void DebugFloatingText::SetColour(const Platform::Color& newColour) {
    if (Platform::Text* t = _uiText.Get()) t->SetColor(newColour);
}

void DebugFloatingText::SetCamera(Platform::Transform* newCameraTrans) {
    // An unchanged camera needs no work here, as OnLateFrame keeps the label turned.
    if (_cameraTrans.Get() == newCameraTrans) return;
    _cameraTrans.Reset(newCameraTrans);
    FaceCamera();
}

void DebugFloatingText::FaceCamera() {
    const Platform::Transform* cam = _cameraTrans.Get();
    // Without a camera the label keeps its last rotation.
    if (cam == nullptr) return;
    // Copies the camera's own direction rather than aiming at its position, so labels stay
    // parallel to the view and upright on screen.
    GetTransform()->SetRotation(Platform::Quaternion::LookRotation(cam->Forward(), cam->Up()));
}

void DebugFloatingText::OnLateFrame() {
    Component::OnLateFrame();
    FaceCamera();
}

Platform::SceneObject* DebugFloatingTextPool::_pPrefab() { return Platform::Resources::LoadTemplate(PREFAB_NAME); }
