/*
 * Turns a scene name, build index or file path into a live scene, at once or spread over frames.
 * The static functions at the bottom hold no loading state; they fetch a service of the current
 * runtime that owns the cached build list, the loaded bundles, the queue of pending loads and the
 * loaded event. Both ways of loading run the same two stages in order: the document is read and
 * checked in full, and then the scene is created, filled and announced. A failure in the first
 * stage therefore leaves the loaded scenes standing. Queued loads advance from an end-of-frame
 * handler, oldest first.
 */
#include "platform/assets/SceneManager.h"

#include <deque>

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/assets/AsyncOperation.h"
#include "platform/assets/detail/AssetStore.h"
#include "platform/assets/detail/Documents.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"

namespace Platform {

// ---------------------------------------------------------------- SceneBundle

std::vector<std::string> SceneBundle::SceneNames() const {
    std::vector<std::string> names;
    for (const auto& [name, text] : scenes_) names.push_back(name);
    return names;
}

bool SceneBundle::HasScene(std::string_view name) const { return SceneText(name) != nullptr; }

// The pointer leads into the bundle's own storage, so a caller that needs the text beyond the
// bundle's life must copy it. Unloading just flips a flag, which hides the texts from here while
// the names stay listed by SceneNames. If a name occurred twice, the first entry would win.
const std::string* SceneBundle::SceneText(std::string_view name) const {
    if (!loaded_) return nullptr;
    for (const auto& [n, text] : scenes_)
        if (n == name) return &text;
    return nullptr;
}

// ---------------------------------------------------------------- the runtime's scene loading

namespace {

// Carries what a load needs from the lookup to the activation. It owns copies of its strings, so a
// queued load still works when its bundle is unloaded or the build list is reread in the meantime.
// The build index stays -1 for scenes from bundles and from plain files.
struct SceneSource {
    std::string name;     // the scene's name once loaded (empty: the document's own)
    int buildIndex = -1;
    std::string file;     // a file to read, or the label of `text`
    std::string text;
    bool fromText = false;
};

class SceneLoading {
public:
    // The handler captures `this`, so this object must keep its address and outlive the frames in
    // which the runtime can still call the handler.
    explicit SceneLoading(Runtime& rt) : rt_(rt) {
        rt.AddStageHandler(FrameStage::EndOfFrame, [this] { Step(); });
    }
    Event<Scene*>& Loaded() { return loaded_; }

    const std::vector<std::string>& BuildList() {
        const std::string path = Files::Combine(Paths::AssetsPath(), SceneManager::kSceneListFile);
        // The path is stored before the file is read, so a missing or broken list is cached as
        // empty and reported once rather than on each call. Only a change of the assets folder
        // causes another read; edits to the file under the same path go unnoticed.
        if (listPath_ != path) {
            listPath_ = path;
            list_ = ReadList(path);
        }
        return list_;
    }

    // Where a scene of that name comes from; false (with `error`) when it is nowhere.
    bool Find(std::string_view name, SceneSource& src, std::string& error) {
        // Walking backwards lets the newest bundle win: if two loaded bundles carry "Game", the
        // one added last supplies it, and a build scene called "Game" is not reached. An unloaded
        // bundle yields no text and is passed over.
        for (auto it = bundles_.rbegin(); it != bundles_.rend(); ++it) {
            if (const std::string* text = (*it)->SceneText(name)) {
                src.name = std::string(name);
                // This is a label for error messages, not a path that gets opened; `fromText`
                // below tells Prepare to use the text. For origin "extra.json" and scene "Game" it
                // reads "extra.json:Game".
                src.file = (*it)->Origin() + ":" + std::string(name);
                src.text = *text;
                src.fromText = true;
                return true;
            }
        }
        const auto& list = BuildList();
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i] == name) {
                src.name = list[i];
                src.buildIndex = static_cast<int>(i);
                src.file = SceneManager::BuildScenePath(name);
                return true;
            }
        }
        error = "Scene \"" + std::string(name) + "\" is neither in the build's scene list nor in a loaded bundle";
        return false;
    }

    // Looks at the build list alone, so bundles cannot take the place of a scene asked for by
    // index. With the list ["Empty", "FrontEnd", "Game"], index 2 gives "Game" and its file under
    // the scenes folder, while -1 and 3 fail with the error filled in.
    bool FindIndex(int index, SceneSource& src, std::string& error) {
        const auto& list = BuildList();
        if (index < 0 || index >= static_cast<int>(list.size())) {
            error = "Build index " + std::to_string(index) + " is outside the build's scene list (" +
                    std::to_string(list.size()) + " scenes)";
            return false;
        }
        src.name = list[static_cast<std::size_t>(index)];
        src.buildIndex = index;
        src.file = SceneManager::BuildScenePath(src.name);
        return true;
    }

    // First stage of a load: it creates no scene and returns null with `error` set on failure,
    // leaving the logging to the caller. The resolvers let the check look up the templates and
    // assets that the document names, so a missing one is found before the old scenes are given
    // up.
    std::unique_ptr<AssetDocs::Document> Prepare(const SceneSource& src, std::string& error) {
        std::string text;
        if (src.fromText) {
            text = src.text;
        } else {
            if (!Files::FileExists(src.file)) {
                error = "Failed to load \"" + src.file + "\": the file does not exist";
                return nullptr;
            }
            auto read = Files::ReadAllText(src.file);
            if (!read) {
                error = "Failed to load \"" + src.file + "\": the file cannot be read";
                return nullptr;
            }
            text = std::move(*read);
        }
        AssetStore& store = rt_.Service<AssetStore>();
        return AssetDocs::Read(text, src.file, AssetDocs::Kind::Scene, store.MakeResolvers(), error);
    }

    // Second stage, for a document that Prepare accepted. The order matters: the new scene exists
    // and is active before old ones are unloaded, since the last loaded scene cannot be unloaded,
    // and the new objects are built after that. A name from the source wins over the one written
    // in the document.
    Scene* Activate(AssetDocs::Document& doc, const SceneSource& src, LoadSceneMode mode) {
        Scene* scene = rt_.CreateScene(src.name.empty() ? doc.name : src.name, src.buildIndex);
        if (mode == LoadSceneMode::Single) {
            rt_.TimeData().levelStartTime = rt_.TimeData().gameTime;
            rt_.SetActiveScene(scene);
            for (Scene* s : rt_.LoadedScenes())
                if (s != scene && !s->IsKeptScene()) rt_.UnloadScene(s);
        }
        AssetStore& store = rt_.Service<AssetStore>();
        auto roots = AssetDocs::Build(doc, scene, nullptr, store.MakeResolvers());
        // Build hands the roots back inactive and in document order, so index i fits both lists.
        // Switching one root on can run code that destroys a later one, hence the test for each
        // root just before it is used.
        for (std::size_t i = 0; i < roots.size(); ++i)
            if (IsAlive(roots[i])) roots[i]->SetActive(AssetDocs::RootActive(doc, i));
        loaded_.Raise(scene);
        return scene;
    }

    Scene* LoadNow(const SceneSource& src, LoadSceneMode mode) {
        std::string error;
        auto doc = Prepare(src, error);
        if (!doc) {
            Log::Error("[SceneManager] " + error);
            return nullptr;
        }
        return Activate(*doc, src, mode);
    }

    std::shared_ptr<AsyncOperation> Queue(const SceneSource& src, LoadSceneMode mode) {
        auto op = std::make_shared<AsyncOperation>();
        // The null document marks a load that has not been read yet; Step uses it to tell the two
        // stages apart.
        pending_.push_back({op, src, mode, nullptr});
        return op;
    }

    // Gives callers an operation that is already finished, so they handle a refused load like a
    // queued one that failed. Being static, it also works when there is no runtime to hold a
    // queue.
    static std::shared_ptr<AsyncOperation> Failed(const std::string& error) {
        Log::Error("[SceneManager] " + error);
        auto op = std::make_shared<AsyncOperation>();
        op->Finish(false, error);
        return op;
    }

    std::vector<std::unique_ptr<SceneBundle>>& Bundles() { return bundles_; }

private:
    struct Pending {
        std::shared_ptr<AsyncOperation> op;
        SceneSource src;
        LoadSceneMode mode;
        std::unique_ptr<AssetDocs::Document> doc;
    };

    // One step of the oldest load per frame: read and check it, then, from a later frame on,
    // make it live once activation is allowed.
    void Step() {
        if (pending_.empty()) return;
        Pending& p = pending_.front();
        if (!p.doc) {
            std::string error;
            p.doc = Prepare(p.src, error);
            if (!p.doc) {
                Log::Error("[SceneManager] " + error);
                // The operation is copied out because pop_front destroys the entry that `p` refers
                // to. Finishing comes last, when the failed load has already left the queue.
                auto op = p.op;
                pending_.pop_front();
                op->Finish(false, error);
                return;
            }
            p.op->SetProgress(0.9f);
            return;
        }
        // A load that is not allowed to activate keeps its place at the front, so the loads behind
        // it are not even read until it is released.
        if (!p.op->AllowSceneActivation()) return;
        // The entry leaves the queue before activation, because activation runs scene code and
        // event subscribers that may ask for further loads. Those are appended to a queue that no
        // longer contains this one.
        Pending done = std::move(p);
        pending_.pop_front();
        Scene* scene = Activate(*done.doc, done.src, done.mode);
        done.op->Finish(true, {}, scene);
    }

    static std::vector<std::string> ReadList(const std::string& path) {
        std::vector<std::string> names;
        if (!Files::FileExists(path)) {
            Log::Warning("[SceneManager] no scene list at \"" + path + "\": the build has no scenes");
            return names;
        }
        auto text = Files::ReadAllText(path);
        AssetDocs::Json j;
        if (std::string why; !AssetDocs::Parse(text ? *text : std::string(), j, why)) {
            Log::Error("[SceneManager] Failed to load \"" + path + "\": not valid JSON: " + why);
            return names;
        }
        const auto scenes = j.is_object() ? j.find("scenes") : j.end();
        if (!j.is_object() || scenes == j.end() || !scenes->is_array()) {
            Log::Error("[SceneManager] Failed to load \"" + path + "\": expected {\"scenes\": [names]}");
            return names;
        }
        for (const auto& s : *scenes) {
            if (!s.is_string() || s.get<std::string>().empty()) {
                // One bad entry discards the names gathered so far: ["Empty", "", "Game"] gives an
                // empty list. A partly accepted list would shift the build indexes of the scenes
                // after the gap.
                Log::Error("[SceneManager] Failed to load \"" + path + "\": every scene is a non-empty name");
                return {};
            }
            names.push_back(s.get<std::string>());
        }
        return names;
    }

    Runtime& rt_;
    Event<Scene*> loaded_;
    std::string listPath_;
    std::vector<std::string> list_;
    std::deque<Pending> pending_;
    // Bundles are held by pointer so that the raw pointers given to callers stay valid as the
    // vector grows. Unloaded bundles remain in it too.
    std::vector<std::unique_ptr<SceneBundle>> bundles_;
};

SceneLoading* Loading() {
    Runtime* rt = Runtime::Current();
    if (!rt) {
        Log::Error("[SceneManager] no runtime is running");
        return nullptr;
    }
    return &rt->Service<SceneLoading>();
}

}  // namespace

// ---------------------------------------------------------------- SceneManager

std::vector<std::string> SceneManager::BuildSceneNames() {
    SceneLoading* l = Loading();
    return l ? l->BuildList() : std::vector<std::string>{};
}

int SceneManager::SceneCountInBuild() { return static_cast<int>(BuildSceneNames().size()); }

std::string SceneManager::SceneNameByBuildIndex(int buildIndex) {
    const auto names = BuildSceneNames();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(names.size())) return {};
    return names[static_cast<std::size_t>(buildIndex)];
}

int SceneManager::BuildIndexOf(std::string_view name) {
    const auto names = BuildSceneNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

std::string SceneManager::BuildScenePath(std::string_view name) {
    return Files::Combine(Files::Combine(Paths::AssetsPath(), kScenesFolder), std::string(name) + kSceneExtension);
}

Scene* SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    SceneLoading* l = Loading();
    if (!l) return nullptr;
    SceneSource src;
    std::string error;
    if (!l->Find(name, src, error)) {
        Log::Error("[SceneManager] " + error);
        return nullptr;
    }
    return l->LoadNow(src, mode);
}

Scene* SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    SceneLoading* l = Loading();
    if (!l) return nullptr;
    SceneSource src;
    std::string error;
    if (!l->FindIndex(buildIndex, src, error)) {
        Log::Error("[SceneManager] " + error);
        return nullptr;
    }
    return l->LoadNow(src, mode);
}

Scene* SceneManager::LoadSceneFromFile(const std::string& path, LoadSceneMode mode) {
    SceneLoading* l = Loading();
    if (!l) return nullptr;
    SceneSource src;
    // The name is left empty on purpose: Activate then takes the document's name, which is the
    // file's stem when the document gives none.
    src.file = path;
    return l->LoadNow(src, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    SceneLoading* l = Loading();
    if (!l) return SceneLoading::Failed("no runtime is running");
    SceneSource src;
    std::string error;
    if (!l->Find(name, src, error)) return SceneLoading::Failed(error);
    return l->Queue(src, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    SceneLoading* l = Loading();
    if (!l) return SceneLoading::Failed("no runtime is running");
    SceneSource src;
    std::string error;
    if (!l->FindIndex(buildIndex, src, error)) return SceneLoading::Failed(error);
    return l->Queue(src, mode);
}

bool SceneManager::UnloadScene(Scene* scene) {
    Runtime* rt = Runtime::Current();
    if (!rt || !scene || !scene->IsLoaded()) return false;
    rt->UnloadScene(scene);
    // Asks the scene itself, because the runtime may decline, as it does for the last loaded
    // scene.
    return !scene->IsLoaded();
}

bool SceneManager::UnloadScene(std::string_view name) {
    Runtime* rt = Runtime::Current();
    return rt && UnloadScene(rt->FindScene(std::string(name)));
}

SceneBundle* SceneManager::LoadBundleFromFile(const std::string& path) {
    if (!Files::FileExists(path)) {
        Log::Error("[SceneManager] Failed to load bundle \"" + path + "\": the file does not exist");
        return nullptr;
    }
    auto text = Files::ReadAllText(path);
    if (!text) {
        Log::Error("[SceneManager] Failed to load bundle \"" + path + "\": the file cannot be read");
        return nullptr;
    }
    return LoadBundleFromText(*text, path);
}

SceneBundle* SceneManager::LoadBundleFromText(std::string_view text, const std::string& origin) {
    SceneLoading* l = Loading();
    if (!l) return nullptr;
    std::string error;
    // No resolvers are needed, since a bundle is merely split into scene texts here. The objects
    // and references inside them are checked when one of its scenes is loaded.
    auto doc = AssetDocs::Read(text, origin, AssetDocs::Kind::Bundle, {}, error);
    if (!doc) {
        Log::Error("[SceneManager] " + error);
        return nullptr;
    }
    auto bundle = std::make_unique<SceneBundle>(origin, std::move(doc->bundleScenes));
    SceneBundle* raw = bundle.get();
    l->Bundles().push_back(std::move(bundle));
    return raw;
}

Event<Scene*>& SceneManager::SceneLoaded() {
    // Without a runtime nothing loads, so what subscribes there hears nothing.
    static Event<Scene*> none;
    // Tests for a runtime first because Loading would log an error, and subscribing without one is
    // allowed.
    SceneLoading* l = Runtime::Current() ? Loading() : nullptr;
    return l ? l->Loaded() : none;
}

std::vector<SceneBundle*> SceneManager::LoadedBundles() {
    std::vector<SceneBundle*> out;
    SceneLoading* l = Loading();
    if (!l) return out;
    for (const auto& b : l->Bundles())
        if (b->IsLoaded()) out.push_back(b.get());
    return out;
}

}  // namespace Platform
