#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

class DataAsset;
class Scene;
class SceneObject;

// Writes objects built in code as the files the loaders read (tools and tests author scenes,
// templates and data assets this way).
//
// Scene:      {"format": "scene", "version": 1, "name": ..., "objects": [<object>, ...]}
// Template:   {"format": "template", "version": 1, "name": ..., "root": <object>}
// Data asset: {"format": "asset", "version": 1, "type": "Ns::Type", "fields": {...}}
// Object:     {"id", "name", "tag", "layer", "active", "transform": {"position", "rotation",
//              "scale"}, "components": [{"id", "type", "enabled", "fields": {...}}], "children"}
// A reference is null, {"ref": id} (an object or component of the same file),
// {"transform": id}, {"template": name} or {"asset": name}. Every registered field is
// written; a reference outside what is written and not a named resource is written as null
// with a warning, and components of unregistered types are left out with a warning.
class SceneFiles {
public:
    static std::string SceneText(const Scene& scene);
    static std::string SceneText(const std::vector<const SceneObject*>& roots, std::string_view name);
    static std::string TemplateText(const SceneObject& root);
    static std::string DataAssetText(const DataAsset& asset);
    // A bundle of scene texts (as SceneText makes them); empty, with an error logged, when one
    // of them is not a scene document.
    static std::string BundleText(const std::vector<std::string>& sceneTexts);

    // The same written to a file (its folder is made when missing); false on failure (logged).
    static bool WriteScene(const Scene& scene, const std::string& path);
    static bool WriteTemplate(const SceneObject& root, const std::string& path);
    static bool WriteDataAsset(const DataAsset& asset, const std::string& path);
    static bool WriteText(const std::string& path, std::string_view text);
};

}  // namespace Platform
