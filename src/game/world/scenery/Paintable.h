#pragma once
#include <memory>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/graphics/RenderTexture.h"
#include "platform/graphics/Renderer.h"
#include "platform/reflection/Registry.h"

// A mesh that could be painted on through a mask: four working images and the mask texture of
// its renderer's material. Nothing in the game paints into them or reads them back.
class Paintable : public Platform::Component {
    PLATFORM_REFLECT(Paintable, Platform::Component,
                     f.Field("extendsIslandOffset", &Self::extendsIslandOffset);
                     f.Field("maxPaintablePixelArea", &Self::maxPaintablePixelArea));

public:
    static constexpr int PAINT_SIZE_REDUCTION = 2;
    static constexpr int TEXTURE_SIZE = 1024 / PAINT_SIZE_REDUCTION;
    static constexpr const char* MASK_TEXTURE = "_MaskTexture";

    int extendsIslandOffset = 1;
    int maxPaintablePixelArea = 0;
    bool isInitialised = false;
    int maskTextureID = 0;
    Platform::Ref<Platform::Renderer> rend;

    Platform::RenderTexture* getMask() const { return maskRenderTexture.get(); }
    Platform::RenderTexture* getExtend() const { return extendIslandsRenderTexture.get(); }
    Platform::RenderTexture* getUVIslands() const { return uvIslandsRenderTexture.get(); }
    Platform::RenderTexture* getSupport() const { return supportTexture.get(); }
    Platform::Renderer* getRenderer() const { return rend.Get(); }

    // Makes the images unless already done; `forceInit` makes a new set.
    void Initialize(bool forceInit);
    void Reset();
    // Clears to transparent black, colour and depth, and puts the previous target back.
    void ClearRenderTexture(Platform::RenderTexture* texture);
    int GetMaxPaintablePixelArea() const { return maxPaintablePixelArea / PAINT_SIZE_REDUCTION; }

protected:
    void OnFirstFrame() override;

private:
    std::unique_ptr<Platform::RenderTexture> maskRenderTexture;
    std::unique_ptr<Platform::RenderTexture> extendIslandsRenderTexture;
    std::unique_ptr<Platform::RenderTexture> uvIslandsRenderTexture;
    std::unique_ptr<Platform::RenderTexture> supportTexture;
};
