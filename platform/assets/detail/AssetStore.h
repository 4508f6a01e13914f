#pragma once
// The current runtime's loaded resources. Internal to the assets code.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Object.h"
#include "platform/assets/Resources.h"
#include "platform/assets/detail/Documents.h"

namespace Platform {

class Runtime;
class SceneObject;
class Transform;
class AudioClip;
class AudioMixerGroup;
class Mesh;

class AssetStore {
public:
    explicit AssetStore(Runtime& rt) : rt_(rt) {}
    AssetStore(const AssetStore&) = delete;
    AssetStore& operator=(const AssetStore&) = delete;

    // With `error` given, failures are told there instead of logged.
    TextResource* Text(const std::string& name, std::string* error = nullptr);
    SceneObject* Template(const std::string& name, std::string* error = nullptr);
    DataAsset* Asset(const std::string& name, std::string* error = nullptr);
    DataAsset* Create(const TypeInfo& type);
    AudioClip* Clip(const std::string& name, std::string* error = nullptr);
    // "<mixer>:<group>".
    AudioMixerGroup* MixerGroup(const std::string& address, std::string* error = nullptr);
    // One of the built-in shapes, made on first use.
    Mesh* BuiltinMesh(const std::string& name, std::string* error = nullptr);

    std::string NameOf(const Object* resource) const;
    bool IsTemplate(const SceneObject* object) const;

    // Named references in documents resolve through this store.
    AssetDocs::Resolvers MakeResolvers();
    AssetDocs::Naming MakeNaming();

    // The current runtime's store; none (with an error logged) without a runtime.
    static AssetStore* Current();

private:
    Transform* Holder();
    bool Report(const std::string& message, std::string* error) const;

    Runtime& rt_;
    std::unordered_map<std::string, TextResource*> texts_;
    std::unordered_map<std::string, Ref<SceneObject>> templates_;
    std::unordered_map<std::string, DataAsset*> assets_;
    std::unordered_map<std::string, AudioClip*> clips_;
    std::unordered_map<std::string, Mesh*> meshes_;
    std::unordered_map<const Object*, std::string> names_;
    std::vector<std::unique_ptr<Object>> owned_;  // texts and data assets, until the runtime ends
    std::vector<std::string> loading_;            // templates being read, to catch cycles
    Ref<SceneObject> holder_;
};

}  // namespace Platform
