#pragma once
#include <cstdint>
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

// The current runtime's loaded assets by kind, and counts of what is loaded.
class LoadedAssets {
public:
    // The list keeps the asset until unused assets are unloaded while nothing else holds it.
    // None, or an asset already listed, is refused with an error.
    static Object* Add(std::shared_ptr<Object> asset, AssetKind kind, std::int64_t memorySize);
    template <class T>
        requires std::is_base_of_v<Object, T>
    static T* Add(std::shared_ptr<T> asset, AssetKind kind, std::int64_t memorySize) {
        T* raw = asset.get();
        return Add(std::shared_ptr<Object>(std::move(asset)), kind, memorySize) ? raw : nullptr;
    }
    // Listed while it lives; its owner keeps it, and unloading never drops it.
    static void Track(Object& asset, AssetKind kind, std::int64_t memorySize);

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
