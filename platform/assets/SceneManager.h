#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Event.h"

namespace Platform {

class AsyncOperation;
class Scene;

enum class LoadSceneMode {
    Single,    // replaces every loaded scene; objects kept across scene changes stay
    Additive,  // joins the loaded scenes; the active scene stays as it was
};

// A file carrying one or more scenes. Loading one makes its scenes loadable by name; unloading
// it keeps every object already made from it.
//
// The file is JSON: {"format": "bundle", "version": 1, "scenes": [<scene>, ...]}, each scene a
// whole scene document with its "name". A single scene file is a bundle of that one scene.
class SceneBundle {
public:
    SceneBundle(std::string origin, std::vector<std::pair<std::string, std::string>> scenes)
        : origin_(std::move(origin)), scenes_(std::move(scenes)) {}

    // The file (or other source) the bundle came from.
    const std::string& Origin() const { return origin_; }
    std::vector<std::string> SceneNames() const;
    bool HasScene(std::string_view name) const;
    bool IsLoaded() const { return loaded_; }
    void Unload() { loaded_ = false; }

    // The text of a scene it carries; none when it does not carry it or is unloaded.
    const std::string* SceneText(std::string_view name) const;

private:
    std::string origin_;
    std::vector<std::pair<std::string, std::string>> scenes_;
    bool loaded_ = true;
};

// Scene loading for the current runtime.
//
// The build's scene list is "SceneList.json" in the assets folder:
//   {"scenes": ["Empty", "FrontEnd", "Game"]}
// and the build scene named N is the file "Scenes/N.scene.json" there. Loaded bundles are
// searched before the list, the newest first.
//
// A load reads and checks the whole file before it builds anything: a broken file fails the
// load with one error naming the file, the object path and the field, and the loaded scenes
// stay as they were. Creation hooks run once every object of the scene has its fields.
class SceneManager {
public:
    static constexpr const char* kSceneListFile = "SceneList.json";
    static constexpr const char* kScenesFolder = "Scenes";
    static constexpr const char* kSceneExtension = ".scene.json";

    // The build's scene list (read once per assets folder).
    static std::vector<std::string> BuildSceneNames();
    static int SceneCountInBuild();
    static std::string SceneNameByBuildIndex(int buildIndex);  // empty when out of range
    static int BuildIndexOf(std::string_view name);             // -1 when not listed
    static std::string BuildScenePath(std::string_view name);

    // Blocking: the scene is live when these return; none on failure (logged).
    static Scene* LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static Scene* LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // A scene file anywhere, named by its "name" or else after the file.
    static Scene* LoadSceneFromFile(const std::string& path, LoadSceneMode mode = LoadSceneMode::Single);

    // Asynchronous: the file is read and checked at the end of a frame (progress 0.9), and the
    // scene goes live at the end of a later frame once activation is allowed (progress 1, done).
    // Loads complete in the order asked. A load that cannot start comes back done and failed.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);

    // Destroys every object of the scene at once; the last loaded scene cannot be unloaded.
    static bool UnloadScene(Scene* scene);
    static bool UnloadScene(std::string_view name);

    // Bundles stay loaded (for the current runtime) until unloaded.
    static SceneBundle* LoadBundleFromFile(const std::string& path);
    static SceneBundle* LoadBundleFromText(std::string_view text, const std::string& origin);
    static std::vector<SceneBundle*> LoadedBundles();

    // For the current runtime: a scene was built from its file; every object has its fields
    // and has had its creation hook, and no frame of the scene has run yet.
    static Event<Scene*>& SceneLoaded();
};

}  // namespace Platform
