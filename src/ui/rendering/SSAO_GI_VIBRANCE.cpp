/*
 * Builds a material from the named shader when the component is enabled and draws each camera
 * image through it. Init runs from both OnEnable and OnFirstFrame, and the isInit flag makes the
 * second call do nothing. Disabling drops the material and the flag together, so the next enabling
 * looks the shader up afresh.
 */
#include "ui/rendering/SSAO_GI_VIBRANCE.h"

#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Graphics.h"
#include "platform/math/Vector4.h"
#include "platform/reflection/Registry.h"

PLATFORM_REGISTER(SSAO_GI_VIBRANCE, Platform::Component, f.Field("intensity", &Self::intensity);
                  f.Field("tint", &Self::tint); f.Field("spread", &Self::spread); f.Field("offset", &Self::offset);
                  f.Field("cutoff", &Self::cutoff); f.Field("threshold", &Self::threshold));

void SSAO_GI_VIBRANCE::OnEnable() {
    Component::OnEnable();
    Init();
}

void SSAO_GI_VIBRANCE::OnFirstFrame() {
    Component::OnFirstFrame();
    Init();
}

void SSAO_GI_VIBRANCE::Init() {
    if (isInit) return;
    // Set before the search, so a missing shader is logged once per enabling and not again from
    // OnFirstFrame.
    isInit = true;
    Platform::Shader* found = Platform::Shader::Find(SHADER_NAME);
    if (found == nullptr) {
        Platform::Log::Error(std::string("[SSAO_GI_VIBRANCE] No shader named \"") + SHADER_NAME +
                                 "\"; the image passes through unchanged",
                             this);
        return;
    }
    // The Depth bit is added to the modes the camera already has, which leaves those in place.
    if (auto* camera = GetComponent<Platform::Camera>())
        camera->SetDepthTextureMode(camera->GetDepthTextureMode() | Platform::DepthTextureMode::Depth);
    material = std::make_shared<Platform::Material>(found, SHADER_NAME);
}

void SSAO_GI_VIBRANCE::OnDisable() {
    material.reset();  // destroyed at once: handles to it read none
    isInit = false;
    Component::OnDisable();
}

void SSAO_GI_VIBRANCE::OnRenderImage(Platform::RenderTexture* source, Platform::RenderTexture* destination) {
    if (!material) {
        Platform::Graphics::Blit(source, destination);
        return;
    }
    // Copied for each image, so a setting changed while running shows in the next one.
    material->SetColor(TINT, tint);
    material->SetFloat(INTENSITY, intensity);
    material->SetFloat(SPREAD, spread);
    material->SetFloat(CUTOUT, cutoff);
    material->SetFloat(THRESHOLD, threshold);
    material->SetVector(OFFSET, Platform::Vector4(offset.x, offset.y, 0, 0));
    Platform::Graphics::Blit(source, destination, material.get());
}
