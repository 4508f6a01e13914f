/*
 * Loads named resources and hands out the same object for later uses of the name while it lives.
 * The static Resources calls go to the current runtime's store, whose file loaders share one path:
 * check the name, look in the cache, read and build, then record the result by name and, in
 * names_, by object. Documents may refer to other resources, so a load can re-enter the store
 * through the resolvers. A missing file gives null without a message, while a bad name or a broken
 * file is reported through the error string or the log.
 */
#include "platform/assets/Resources.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/assets/AsyncOperation.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/assets/LoadedAssets.h"
#include "platform/assets/detail/AssetStore.h"
#include "platform/graphics/PrimitiveMeshes.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"

namespace Platform {
namespace {

// The order is the precedence: where both menu.txt and menu.json exist, menu.txt is taken.
constexpr const char* kTextExtensions[] = {".txt", ".json", ".bytes", ".csv", ".xml"};

// Resource names stay inside the resources folder.
bool IsSafeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find(':') != std::string_view::npos || name.find('\0') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    // The bound includes the size so that a trailing slash is noticed: for "ui/" the second round
    // starts at 3, equal to the size, finds an empty piece and refuses the name. "ui//menu" fails
    // the same way, and "ui/menu" passes after two pieces.
    while (start <= name.size()) {
        const std::size_t slash = name.find('/', start);
        const std::string_view piece = name.substr(start, slash == std::string_view::npos ? name.npos : slash - start);
        if (piece.empty() || piece == "." || piece == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

std::string PathFor(const std::string& name, const char* extension) {
    return Files::Combine(Resources::Folder(), name + extension);
}

}  // namespace

// ---------------------------------------------------------------- AssetStore

AssetStore* AssetStore::Current() {
    // Logs when there is no runtime. Resources::IsTemplate and Resources::NameOf ask the runtime
    // directly instead, so those questions stay silent and get an empty answer.
    Runtime* rt = Runtime::Current();
    if (!rt) {
        Log::Error("[Resources] no runtime is running");
        return nullptr;
    }
    return &rt->Service<AssetStore>();
}

// With an error string the message goes to the caller and is not logged. The resolvers rely on
// this to hand the failure of a referenced resource back to the document that refers to it.
bool AssetStore::Report(const std::string& message, std::string* error) const {
    if (error) {
        *error = message;
    } else {
        Log::Error("[Resources] " + message);
    }
    return false;
}

// The handle goes empty if the holder is destroyed, and the next use then makes a new one.
Transform* AssetStore::Holder() {
    if (!holder_) {
        SceneObject* h = SceneObject::Create("[Templates]", rt_.AssetScene());
        h->SetActive(false);  // nothing below it ever runs
        holder_ = h;
    }
    return holder_->GetTransform();
}

TextResource* AssetStore::Text(const std::string& name, std::string* error) {
    if (!IsSafeName(name)) {
        Report("\"" + name + "\" is not a resource name", error);
        return nullptr;
    }
    // The table holds a bare pointer, while owned_ keeps the object itself. A text that was
    // destroyed in the meantime fails IsAlive and is loaded afresh.
    if (auto it = texts_.find(name); it != texts_.end() && it->second->IsAlive()) return it->second;
    for (const char* ext : kTextExtensions) {
        const std::string path = PathFor(name, ext);
        if (!Files::FileExists(path)) continue;
        auto text = Files::ReadAllText(path);
        // A file that exists but cannot be read ends the search; the remaining extensions are not
        // tried in its place.
        if (!text) {
            Report("Failed to read \"" + path + "\"", error);
            return nullptr;
        }
        auto resource = std::make_unique<TextResource>(std::move(*text));
        resource->SetName(name);
        TextResource* raw = resource.get();
        owned_.push_back(std::move(resource));
        texts_[name] = raw;
        names_[raw] = name;
        return raw;
    }
    return nullptr;
}

// Builds the template below the inactive holder and caches a handle to its root. A reference to
// another template that is resolved during the read comes back into this method before the first
// call has finished, which is why loading_ is kept as a stack.
SceneObject* AssetStore::Template(const std::string& name, std::string* error) {
    if (!IsSafeName(name)) {
        Report("\"" + name + "\" is not a resource name", error);
        return nullptr;
    }
    if (auto it = templates_.find(name); it != templates_.end() && it->second) return it->second.Get();
    // If Door refers to Key and Key to Door, the second request for Door finds it on the stack and
    // reports "Door -> Key -> Door" instead of recursing without end.
    if (std::find(loading_.begin(), loading_.end(), name) != loading_.end()) {
        std::string chain;
        for (const std::string& n : loading_) chain += n + " -> ";
        Report("templates refer to each other in a cycle: " + chain + name, error);
        return nullptr;
    }
    const std::string path = PathFor(name, ".template.json");
    if (!Files::FileExists(path)) return nullptr;
    auto text = Files::ReadAllText(path);
    if (!text) {
        Report("Failed to read \"" + path + "\"", error);
        return nullptr;
    }
    std::string why;
    loading_.push_back(name);
    auto resolvers = MakeResolvers();
    auto doc = AssetDocs::Read(*text, path, AssetDocs::Kind::Template, resolvers, why, name);
    // Popped before the result is looked at; otherwise a failed read would leave its name behind
    // and the next attempt would be taken for a cycle.
    loading_.pop_back();
    if (!doc) {
        Report(why, error);
        return nullptr;
    }
    Transform* holder = Holder();
    auto roots = AssetDocs::Build(*doc, rt_.AssetScene(), holder, resolvers);
    if (roots.empty()) return nullptr;
    SceneObject* root = roots.front();
    // Gives the root the active state its document asks for. Below the inactive holder this does
    // not make it active in the hierarchy, so no component starts running.
    root->SetActive(AssetDocs::RootActive(*doc, 0));
    templates_[name] = root;
    names_[root] = name;
    return root;
}

// The unique_ptr owns the object until all checks have passed, so an early return destroys a
// half-made asset and leaves the tables untouched; the next request reads the file again.
DataAsset* AssetStore::Asset(const std::string& name, std::string* error) {
    if (!IsSafeName(name)) {
        Report("\"" + name + "\" is not a resource name", error);
        return nullptr;
    }
    if (auto it = assets_.find(name); it != assets_.end() && it->second->IsAlive()) return it->second;
    const std::string path = PathFor(name, ".asset.json");
    if (!Files::FileExists(path)) return nullptr;
    auto text = Files::ReadAllText(path);
    if (!text) {
        Report("Failed to read \"" + path + "\"", error);
        return nullptr;
    }
    std::string why;
    auto resolvers = MakeResolvers();
    auto doc = AssetDocs::Read(*text, path, AssetDocs::Kind::Asset, resolvers, why);
    if (!doc) {
        Report(why, error);
        return nullptr;
    }
    std::unique_ptr<Object> made(doc->assetType->CreateObject());
    auto* asset = dynamic_cast<DataAsset*>(made.get());
    if (!asset) return nullptr;
    asset->SetName(name);
    AssetDocs::FillAsset(*doc, *asset, resolvers);
    // Comes after the fields are filled, since the asset judges its loaded values here.
    if (std::string refused; !asset->Validate(refused)) {
        Report("Failed to load \"" + path + "\": " + refused, error);
        return nullptr;
    }
    owned_.push_back(std::move(made));
    assets_[name] = asset;
    names_[asset] = name;
    // Called last, when the asset is in the tables: asking for its own name from OnLoaded then
    // finds this object rather than starting a second load.
    asset->OnLoaded(path);
    return asset;
}

// The new asset goes into owned_ alone. Without an entry in the name tables no load can find it,
// NameOf gives an empty string for it, and each call makes another one. Validate and OnLoaded are
// not called on this path.
DataAsset* AssetStore::Create(const TypeInfo& type) {
    if (!type.IsClass() || !type.IsSameOrDerivedFrom(Registry::TypeOf<DataAsset>()) || !type.CanCreateObject()) {
        Log::Error("[Resources] CreateDataAsset: " + type.FullName() + " is not a data asset type that can be made");
        return nullptr;
    }
    std::unique_ptr<Object> made(type.CreateObject());
    auto* asset = dynamic_cast<DataAsset*>(made.get());
    if (!asset) return nullptr;
    owned_.push_back(std::move(made));
    return asset;
}

AudioClip* AssetStore::Clip(const std::string& name, std::string* error) {
    if (!IsSafeName(name)) {
        Report("\"" + name + "\" is not a resource name", error);
        return nullptr;
    }
    if (auto it = clips_.find(name); it != clips_.end() && it->second->IsAlive()) return it->second;
    const std::string path = PathFor(name, ".wav");
    if (!Files::FileExists(path)) return nullptr;
    // The clip takes the last part of the name, but the tables use the whole of it: "sfx/door" and
    // "ui/door" are two entries, both with clips named "door".
    const std::size_t slash = name.rfind('/');
    auto clip = AudioClip::FromWavFile(path, slash == std::string::npos ? name : name.substr(slash + 1));
    if (!clip) {
        // The decoder has logged the file's error.
        if (error) *error = "\"" + path + "\" could not be decoded";
        return nullptr;
    }
    AudioClip* raw = clip.get();
    owned_.push_back(std::move(clip));
    clips_[name] = raw;
    names_[raw] = name;
    return raw;
}

AudioMixerGroup* AssetStore::MixerGroup(const std::string& address, std::string* error) {
    // Splits at the last colon: "audio/main:music" means the group "music" of the mixer
    // "audio/main". With "a:b:c" the mixer would be "a:b", which Asset refuses because a resource
    // name holds no colon.
    const std::size_t colon = address.rfind(':');
    if (colon == std::string::npos) {
        Report("\"" + address + "\" does not name a mixer group as <mixer>:<group>", error);
        return nullptr;
    }
    const std::string mixerName = address.substr(0, colon);
    auto* mixer = dynamic_cast<AudioMixer*>(Asset(mixerName, error));
    if (!mixer) {
        // Asset leaves the string empty when the file is missing or the asset is no mixer, so a
        // reason is supplied here; one that Asset gave is kept.
        if (error && error->empty()) *error = "no mixer \"" + mixerName + "\" among the resources";
        return nullptr;
    }
    AudioMixerGroup* group = mixer->FindGroup(address.substr(colon + 1));
    if (!group) Report("mixer \"" + mixerName + "\" has no group \"" + address.substr(colon + 1) + "\"", error);
    return group;
}

// The way back from an object to the name it loads under, which written references need. A group
// has no entry of its own: its name is put together in the form MixerGroup splits, and is empty
// when its mixer has none. Objects below a template's root are not recorded, so they give an empty
// string too.
std::string AssetStore::NameOf(const Object* resource) const {
    if (!IsAlive(resource)) return {};
    if (auto* group = dynamic_cast<const AudioMixerGroup*>(resource)) {
        const std::string mixer = NameOf(group->Mixer());
        return mixer.empty() ? std::string() : mixer + ":" + group->Name();
    }
    auto it = names_.find(resource);
    if (it == names_.end()) return {};
    // A template that was destroyed and loaded again is known under its new root only.
    if (auto* so = dynamic_cast<const SceneObject*>(resource)) {
        auto t = templates_.find(it->second);
        if (t == templates_.end() || t->second.Get() != so) return {};
    }
    return it->second;
}

// Compares the top of the hierarchy with the holder, so an object at any depth of a template
// answers true, and a copy placed elsewhere answers false.
bool AssetStore::IsTemplate(const SceneObject* object) const {
    if (!IsAlive(object)) return false;
    const SceneObject* root = object->GetTransform()->Root()->GetSceneObject();
    return holder_ && root == holder_.Get();
}

// The functions capture this store and must not outlive it.
AssetDocs::Resolvers AssetStore::MakeResolvers() {
    AssetDocs::Resolvers r;
    r.templateByName = [this](const std::string& name, std::string& error) { return Template(name, &error); };
    r.assetByName = [this](const std::string& name, const TypeInfo& target, std::string& error) -> Object* {
        // The type of the referring field picks the loader, because a name alone may fit several
        // files, such as door.wav and door.asset.json. Narrow types are tested before the wide
        // case below.
        if (target.IsSameOrDerivedFrom(Registry::TypeOf<TextResource>())) return Text(name, &error);
        if (target.IsSameOrDerivedFrom(Registry::TypeOf<AudioClip>())) return Clip(name, &error);
        if (target.IsSameOrDerivedFrom(Registry::TypeOf<AudioMixerGroup>())) return MixerGroup(name, &error);
        if (target.IsSameOrDerivedFrom(Registry::TypeOf<Mesh>())) return BuiltinMesh(name, &error);
        if (Registry::TypeOf<TextResource>().Is(target)) {
            // A reference to any object: a data asset of that name first, then a text.
            if (DataAsset* a = Asset(name, &error)) return a;
            // An empty string means there is no such data asset, so a text may be tried. A message
            // means the asset is broken, and a text of the same name must not hide that. This
            // needs the string to be empty on entry.
            if (!error.empty()) return nullptr;
            return Text(name, &error);
        }
        return Asset(name, &error);
    };
    return r;
}

// The name only selects a built-in shape and never becomes a path, so IsSafeName is not asked.
Mesh* AssetStore::BuiltinMesh(const std::string& name, std::string* error) {
    if (auto it = meshes_.find(name); it != meshes_.end() && it->second->IsAlive()) return it->second;
    std::unique_ptr<Mesh> made = PrimitiveMeshes::Make(name);
    if (!made) {
        Report("\"" + name + "\" is not a built-in mesh", error);
        return nullptr;
    }
    Mesh* raw = made.get();
    owned_.push_back(std::move(made));
    meshes_[name] = raw;
    names_[raw] = name;
    return raw;
}

// Both kinds of reference are named by NameOf. The functions capture this store, so a Naming is
// good only as long as the store lives.
AssetDocs::Naming AssetStore::MakeNaming() {
    AssetDocs::Naming n;
    n.templateName = [this](const Object* o) { return NameOf(o); };
    n.assetName = [this](const Object* o) { return NameOf(o); };
    return n;
}

// ---------------------------------------------------------------- Resources

std::string Resources::Folder() { return Files::Combine(Paths::AssetsPath(), "Resources"); }

// Like the other Load calls here, this passes no error string, so the store logs its failures
// itself.
Mesh* Resources::LoadMesh(std::string_view name) {
    AssetStore* store = AssetStore::Current();
    return store ? store->BuiltinMesh(std::string(name)) : nullptr;
}

TextResource* Resources::LoadText(std::string_view name) {
    AssetStore* store = AssetStore::Current();
    return store ? store->Text(std::string(name)) : nullptr;
}

SceneObject* Resources::LoadTemplate(std::string_view name) {
    AssetStore* store = AssetStore::Current();
    return store ? store->Template(std::string(name)) : nullptr;
}

bool Resources::IsTemplate(const SceneObject* object) {
    Runtime* rt = Runtime::Current();
    return rt && rt->Service<AssetStore>().IsTemplate(object);
}

DataAsset* Resources::LoadDataAsset(std::string_view name) {
    AssetStore* store = AssetStore::Current();
    return store ? store->Asset(std::string(name)) : nullptr;
}

AudioClip* Resources::LoadAudioClip(std::string_view name) {
    AssetStore* store = AssetStore::Current();
    return store ? store->Clip(std::string(name)) : nullptr;
}

DataAsset* Resources::CreateDataAsset(const TypeInfo& type) {
    AssetStore* store = AssetStore::Current();
    return store ? store->Create(type) : nullptr;
}

std::string Resources::NameOf(const Object* resource) {
    Runtime* rt = Runtime::Current();
    return rt ? rt->Service<AssetStore>().NameOf(resource) : std::string();
}

std::shared_ptr<AsyncOperation> Resources::UnloadUnusedAssets() {
    // The work is finished before the operation exists; the operation only carries the completed
    // state to callers that wait on one.
    LoadedAssets::UnloadUnusedAssets();
    auto op = std::make_shared<AsyncOperation>();
    op->Finish(true);
    return op;
}

}  // namespace Platform
