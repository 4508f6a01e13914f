/*
 * Creates the four render textures of a paintable object and binds one to its renderer's material.
 * Initialize runs on the first frame and does the whole setup; Reset clears the textures through
 * ClearRenderTexture, which skips those not made yet.
 */
#include "game/world/scenery/Paintable.h"

#include "platform/SceneObject.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Shader.h"

namespace {
std::unique_ptr<Platform::RenderTexture> MakeTexture(const char* name) {
    // Each image is 512 by 512, from 1024 divided by the reduction of 2.
    auto t = std::make_unique<Platform::RenderTexture>(Paintable::TEXTURE_SIZE, Paintable::TEXTURE_SIZE, "ARGB32", name);
    t->SetDepthBits(0);
    t->SetFilterMode(Platform::FilterMode::Bilinear);
    return t;
}
}  // namespace

void Paintable::OnFirstFrame() {
    Platform::Component::OnFirstFrame();
    Initialize(false);
}

void Paintable::Initialize(bool forceInit) {
    if (isInitialised && !forceInit) return;
    maskTextureID = Platform::Shader::PropertyToID(MASK_TEXTURE);
    maskRenderTexture = MakeTexture("Mask");
    extendIslandsRenderTexture = MakeTexture("ExtendIslands");
    uvIslandsRenderTexture = MakeTexture("UVIslands");
    supportTexture = MakeTexture("Support");
    rend.Reset(GetComponent<Platform::Renderer>());
    // The mask property receives the extend-islands texture, not `maskRenderTexture`. The material
    // is handed a raw pointer to a texture this component owns, so a forced init, which replaces
    // the texture, has to bind it again.
    if (Platform::Renderer* r = rend.Get())
        if (Platform::Material* m = r->SharedMaterial()) m->SetTexture(maskTextureID, extendIslandsRenderTexture.get());
    isInitialised = true;
}

void Paintable::Reset() {
    ClearRenderTexture(maskRenderTexture.get());
    ClearRenderTexture(extendIslandsRenderTexture.get());
    ClearRenderTexture(uvIslandsRenderTexture.get());
    ClearRenderTexture(supportTexture.get());
}

void Paintable::ClearRenderTexture(Platform::RenderTexture* texture) {
    if (!texture) return;
    Platform::RenderTexture* previous = Platform::RenderTexture::Active();
    Platform::RenderTexture::SetActive(texture);
    Platform::Graphics::Clear(true, true, Platform::Color(0, 0, 0, 0));
    Platform::RenderTexture::SetActive(previous);
}
