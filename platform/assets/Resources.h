#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/Object.h"
#include "platform/assets/DataAsset.h"
#include "platform/reflection/Registry.h"

namespace Platform {

class AsyncOperation;
class AudioClip;
class Mesh;
class SceneObject;

// A text among the resources, such as "BuildInfo" or "localisation".
class TextResource : public Object {
public:
    explicit TextResource(std::string text = {}) : text_(std::move(text)) {}
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// Named things under the assets folder's "Resources" folder, loaded on first use and kept for
// the rest of the run (of the current runtime). An unknown name gives none; a broken file
// logs an error naming the file and gives none.
//
//   text        Resources/<name>.txt (or .json, .bytes, .csv, .xml; the first found)
//   template    Resources/<name>.template.json
//   data asset  Resources/<name>.asset.json
//   sound clip  Resources/<name>.wav (named after the last part of the name)
//
// Names may hold "/" for subfolders, never ".." or an absolute path.
class Resources {
public:
    static std::string Folder();

    static TextResource* LoadText(std::string_view name);

    // The template's root object. Templates are kept inactive under a holder among the objects
    // kept across scene changes, so their components never run; copy them with Instantiate.
    static SceneObject* LoadTemplate(std::string_view name);
    static bool IsTemplate(const SceneObject* object);

    static DataAsset* LoadDataAsset(std::string_view name);
    // The data asset of that name when it is a T; by default named after T's short name.
    template <class T>
    static T* LoadDataAsset(std::string_view name) {
        return dynamic_cast<T*>(LoadDataAsset(name));
    }
    template <class T>
    static T* LoadDataAsset() {
        return LoadDataAsset<T>(Registry::TypeOf<T>().Name());
    }

    // Decoded on first use and listed with the loaded assets; none for a name that only a text
    // or data asset has.
    static AudioClip* LoadAudioClip(std::string_view name);

    // A built-in shape ("Cube", "Plane", "Quad", "Cylinder", "Sphere", "Capsule"), the same mesh
    // for every use of the name; none for another name.
    static Mesh* LoadMesh(std::string_view name);

    // A new data asset with default values, made in code and kept by the resources.
    static DataAsset* CreateDataAsset(const TypeInfo& type);
    template <class T>
    static T* CreateDataAsset() {
        return dynamic_cast<T*>(CreateDataAsset(Registry::TypeOf<T>()));
    }

    // The name a template root, text, data asset or clip was loaded under ("<mixer>:<group>" for
    // a group of a mixer); empty for anything else.
    static std::string NameOf(const Object* resource);

    // Drops what nothing refers to any more; nothing here does, so it completes at once.
    static std::shared_ptr<AsyncOperation> UnloadUnusedAssets();
};

}  // namespace Platform
