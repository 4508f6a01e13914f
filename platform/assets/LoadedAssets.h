#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/Object.h"

namespace Platform {

enum class AssetKind { Texture, Shader, AudioClip, Mesh, Material };
// The kind's type name: "Texture", "Shader", "AudioClip", "Mesh", "Material".
const char* AssetKindName(AssetKind kind);

struct LoadedAsset {
    Object* asset = nullptr;
    AssetKind kind = AssetKind::Texture;
    std::string name;
    std::int64_t memorySize = 0;  // bytes in memory
};

// What scene objects and assets say about themselves to the editor and the unloading of assets.
enum class HideFlags : unsigned {
    None = 0,
    HideInHierarchy = 1,
    HideInInspector = 2,
    DontSaveInEditor = 4,
    NotEditable = 8,
    DontSaveInBuild = 16,
    DontUnloadUnusedAsset = 32,
    DontSave = 52,
    HideAndDontSave = 61,
};
constexpr HideFlags operator|(HideFlags a, HideFlags b) {
    return static_cast<HideFlags>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasFlag(HideFlags flags, HideFlags flag) {
    return (static_cast<unsigned>(flags) & static_cast<unsigned>(flag)) == static_cast<unsigned>(flag);
}

// The current runtime's loaded assets by kind, and counts of what is loaded. Textures, render
// textures, shaders, audio clips, meshes and materials list themselves from their creation to
// their destruction (made outside a runtime, they are not listed). Their memory, read at each
// listing so it follows the asset: a texture width x height x 4 bytes, a mesh the bytes of its
// vertex, normal, colour, texture-coordinate and index arrays, an audio clip its decoded
// samples, a shader 1 KB per pass and 64 B per property, a material 256 B and 32 B per value.
class LoadedAssets {
public:
    // The list keeps the asset until unused assets are unloaded while nothing else holds it;
    // `memorySize` replaces what the asset reports. An asset listed by its own creation is taken
    // into the list's keeping. None, or an asset the list keeps already, is refused with an error.
    static Object* Add(std::shared_ptr<Object> asset, AssetKind kind, std::int64_t memorySize);
    template <class T>
        requires std::is_base_of_v<Object, T>
    static T* Add(std::shared_ptr<T> asset, AssetKind kind, std::int64_t memorySize) {
        T* raw = asset.get();
        return Add(std::shared_ptr<Object>(std::move(asset)), kind, memorySize) ? raw : nullptr;
    }
    // Listed while it lives; its owner keeps it, and unloading never drops it.
    static void Track(Object& asset, AssetKind kind, std::int64_t memorySize);
    // The same with the size read at each listing; what an asset calls on its creation. Without
    // a current runtime it does nothing.
    static void Track(Object& asset, AssetKind kind, std::function<std::int64_t()> memorySize);

    // The live assets of that kind, in the order they were listed.
    static std::vector<LoadedAsset> OfKind(AssetKind kind);
    // Scene objects of the loaded scenes, active or not.
    static int SceneObjectCount();
    // Every loaded engine object: the scene objects, their components and the listed assets.
    static int AllObjectCount();
    // Drops at once the listed assets that nothing else holds (unless flagged
    // DontUnloadUnusedAsset); answers how many.
    static int UnloadUnusedAssets();
};

// Hide flags of any engine object (None unless set).
HideFlags GetHideFlags(const Object& object);
void SetHideFlags(Object& object, HideFlags flags);

}  // namespace Platform
