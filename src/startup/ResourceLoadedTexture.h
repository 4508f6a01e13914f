#pragma once
#include <string>

#include "platform/Object.h"
#include "platform/graphics/Texture2D.h"
#include "platform/reflection/Registry.h"

namespace VeltoEngine {

// A texture given directly, or else by its path among the resources.
class ResourceLoadedTexture {
    PLATFORM_REFLECT(ResourceLoadedTexture, void, f.Field("_resourcePath", &Self::_resourcePath);
                     f.Field("_preLoadedTexture", &Self::_preLoadedTexture));

public:
    static constexpr const char* LOG_TAG = "[ResourceLoadedTexture] ";

    // Both set in the editor.
    std::string _resourcePath;
    Platform::Ref<Platform::Texture2D> _preLoadedTexture;

    // The given texture, else the one at the path, loaded on every read; none for an empty path.
    Platform::Texture2D* _pTexture() const;
    bool _pIsValid() const { return _preLoadedTexture || !_resourcePath.empty(); }
    // The texture's text form when one is given, else the path.
    std::string ToString() const;
};

}  // namespace VeltoEngine
