/*
 * Turns live scenes, templates and data assets into document text, and writes such text to files.
 * Each Text method builds a JSON document through AssetDocs and dumps it; each Write method passes
 * that text to WriteText, the one place that touches the disk. Names for references to resources
 * come from the current runtime's store.
 */
#include "platform/assets/SceneFiles.h"

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/assets/detail/AssetStore.h"
#include "platform/assets/detail/Documents.h"
#include "platform/io/Files.h"

namespace Platform {
namespace {
// Fetched anew for each document, because the functions inside point at the store of the runtime
// current at that moment. Without a runtime the naming stays at its defaults.
AssetDocs::Naming CurrentNaming() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->Service<AssetStore>().MakeNaming() : AssetDocs::Naming{};
}
}  // namespace

std::string SceneFiles::SceneText(const Scene& scene) {
    std::vector<const SceneObject*> roots(scene.RootObjects().begin(), scene.RootObjects().end());
    return SceneText(roots, scene.Name());
}

std::string SceneFiles::SceneText(const std::vector<const SceneObject*>& roots, std::string_view name) {
    return AssetDocs::Dump(AssetDocs::WriteScene(roots, std::string(name), CurrentNaming()));
}

std::string SceneFiles::TemplateText(const SceneObject& root) {
    return AssetDocs::Dump(AssetDocs::WriteTemplate(root, CurrentNaming()));
}

std::string SceneFiles::DataAssetText(const DataAsset& asset) {
    return AssetDocs::Dump(AssetDocs::WriteAsset(asset, CurrentNaming()));
}

std::string SceneFiles::BundleText(const std::vector<std::string>& sceneTexts) {
    AssetDocs::Json j = AssetDocs::Json::object();
    j["format"] = "bundle";
    j["version"] = AssetDocs::kVersion;
    AssetDocs::Json scenes = AssetDocs::Json::array();
    for (const std::string& text : sceneTexts) {
        // The last argument turns exceptions off: bad JSON comes back as a discarded value, tested
        // first below. The object test must precede value(), which throws on anything else. One
        // unfit text gives up the whole bundle, while an empty list makes a bundle with no scenes.
        AssetDocs::Json scene = AssetDocs::Json::parse(text, nullptr, false);
        if (scene.is_discarded() || !scene.is_object() || scene.value("format", std::string()) != "scene") {
            Log::Error("[SceneFile] BundleText: a text given is not a scene document");
            return {};
        }
        scenes.push_back(std::move(scene));
    }
    j["scenes"] = std::move(scenes);
    return AssetDocs::Dump(j);
}

// The text is not inspected, so the caller of BundleText has to check for its empty result before
// writing it.
bool SceneFiles::WriteText(const std::string& path, std::string_view text) {
    const std::string folder = Files::ParentDirectory(path);
    // An empty parent means the path names no folder, so there is none to make.
    if (!folder.empty() && !Files::CreateDirectory(folder)) {
        Log::Error("[SceneFile] cannot make the folder of \"" + path + "\"");
        return false;
    }
    if (!Files::WriteAllText(path, text)) {
        Log::Error("[SceneFile] cannot write \"" + path + "\"");
        return false;
    }
    return true;
}

bool SceneFiles::WriteScene(const Scene& scene, const std::string& path) { return WriteText(path, SceneText(scene)); }

bool SceneFiles::WriteTemplate(const SceneObject& root, const std::string& path) {
    return WriteText(path, TemplateText(root));
}

bool SceneFiles::WriteDataAsset(const DataAsset& asset, const std::string& path) {
    return WriteText(path, DataAssetText(asset));
}

}  // namespace Platform
