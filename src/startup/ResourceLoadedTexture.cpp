/*
 * Settles on a texture by precedence: a live direct reference wins and the path is then ignored.
 */
#include "startup/ResourceLoadedTexture.h"

#include "platform/assets/Resources.h"

namespace VeltoEngine {

Platform::Texture2D* ResourceLoadedTexture::_pTexture() const {
    if (Platform::Texture2D* given = _preLoadedTexture.Get()) return given;
    if (_resourcePath.empty()) return nullptr;
    // The cast yields null when the asset is not a texture.
    return dynamic_cast<Platform::Texture2D*>(Platform::Resources::LoadDataAsset(_resourcePath));
}

std::string ResourceLoadedTexture::ToString() const {
    if (const Platform::Texture2D* given = _preLoadedTexture.Get()) return given->ToString();
    return _resourcePath;
}

}  // namespace VeltoEngine
