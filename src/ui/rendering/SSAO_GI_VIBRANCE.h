#pragma once
#include <memory>

#include "platform/Component.h"
#include "platform/graphics/ImageEffect.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Shader.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"

// A camera image effect: draws the frame through a material of its shader with the settings
// below. Without the shader the image passes through unchanged.
class SSAO_GI_VIBRANCE : public Platform::Component, public Platform::IImageEffect {
public:
    static constexpr const char* SHADER_NAME = "Hidden/SSAO_GI_VIBRANCE";
    static constexpr const char* INTENSITY = "intensity";
    static constexpr const char* SPREAD = "spread";
    static constexpr const char* CUTOUT = "cutoff";
    static constexpr const char* THRESHOLD = "threshold";
    static constexpr const char* OFFSET = "offset";
    static constexpr const char* TINT = "tintColor";

    // Set in the editor.
    float intensity = 0.579f;
    Platform::Color tint{0, 0, 0, 1};
    float spread = 0.0081f;
    Platform::Vector2 offset{0.006f, 0.01f};
    float cutoff = 0.226f;
    float threshold = 0.182f;
    Platform::Ref<Platform::Shader> shader;  // not used

    // Once until the next disabling.
    void Init();
    Platform::Material* _pMaterial() const { return material.get(); }
    bool _pIsInit() const { return isInit; }

    void OnRenderImage(Platform::RenderTexture* source, Platform::RenderTexture* destination) override;

protected:
    void OnEnable() override;
    void OnFirstFrame() override;
    void OnDisable() override;

private:
    std::shared_ptr<Platform::Material> material;
    bool isInit = false;
};
