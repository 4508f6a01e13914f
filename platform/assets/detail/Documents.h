#pragma once
// Scene, template, data-asset and bundle documents: reading with full checks before anything is
// built, building, and writing. Internal to the assets code; keeps the JSON library out of the
// public headers.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/reflection/TypeInfo.h"

namespace Platform {
class Component;
class DataAsset;
class Object;
class Scene;
class SceneObject;
class Transform;
}  // namespace Platform

namespace Platform::AssetDocs {

using Json = nlohmann::ordered_json;

inline constexpr int kVersion = 1;
inline constexpr int kMaxDepth = 256;  // hierarchy depth; deeper files are refused, not recursed

enum class Kind { Scene, Template, Asset, Bundle };

// Looks up named resources for references in a document: none with `error` set on failure.
struct Resolvers {
    std::function<SceneObject*(const std::string& name, std::string& error)> templateByName;
    std::function<Object*(const std::string& name, const TypeInfo& target, std::string& error)> assetByName;
};

struct ComponentNode {
    std::int64_t id = 0;
    bool hasId = false;
    const TypeInfo* type = nullptr;
    bool enabled = true;
    const Json* fields = nullptr;
    Component* made = nullptr;
};

struct ObjectNode {
    std::int64_t id = 0;
    bool hasId = false;
    std::string name = "New Object";
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vector3 position;
    Quaternion rotation = Quaternion::Identity();
    Vector3 scale = Vector3::One();
    std::vector<ComponentNode> components;
    std::vector<ObjectNode> children;
    std::string path;  // "/Root/Child", for messages
    SceneObject* made = nullptr;
};

// What a local id in a document stands for.
struct LocalEntry {
    bool isObject = false;
    ObjectNode* object = nullptr;
    ComponentNode* component = nullptr;
};

// A checked document. It points into its own JSON, so it stays where it was made.
struct Document {
    Document() = default;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    Kind kind = Kind::Scene;
    std::string file;          // for messages
    std::string name;          // the scene or template name
    Json json;
    std::vector<ObjectNode> roots;
    std::unordered_map<std::int64_t, LocalEntry> locals;
    // Data assets.
    const TypeInfo* assetType = nullptr;
    const Json* assetFields = nullptr;
    // Bundles: each scene as a text of its own.
    std::vector<std::pair<std::string, std::string>> bundleScenes;
};

// Parses a JSON text: false with `why` set when it is not valid JSON, holds a NUL byte or nests
// deeper than the JSON reader allows.
bool Parse(std::string_view text, Json& out, std::string& why);

// Parses and checks a whole document: structure, types, fields, values and references
// (resolving templates and assets by name). On failure returns none and sets `error` to one
// message naming the file, the object path and the field.
// `selfName` is the name a template is loaded under: a reference to it points at its own root.
std::unique_ptr<Document> Read(std::string_view text, std::string file, Kind kind, const Resolvers& resolvers,
                               std::string& error, const std::string& selfName = {});

// Builds a checked scene or template document: every object is made with its components and
// fields, each root left inactive (under `parent` when given). Returns the roots in order;
// the caller sets each root's own active flag (RootActive) to run the creation hooks.
std::vector<SceneObject*> Build(Document& doc, Scene* scene, Transform* parent, const Resolvers& resolvers);
inline bool RootActive(const Document& doc, std::size_t i) { return doc.roots[i].active; }

// Fills a data asset from a checked asset document.
void FillAsset(const Document& doc, DataAsset& asset, const Resolvers& resolvers);

// Writing. References to objects outside what is written go out as templates or assets by name
// when `nameOf` knows them, else as null with a warning.
struct Naming {
    std::function<std::string(const Object*)> templateName;  // a template root
    std::function<std::string(const Object*)> assetName;     // a text or data asset
};
Json WriteScene(const std::vector<const SceneObject*>& roots, const std::string& name, const Naming& naming);
Json WriteTemplate(const SceneObject& root, const Naming& naming);
Json WriteAsset(const DataAsset& asset, const Naming& naming);
std::string Dump(const Json& json);

}  // namespace Platform::AssetDocs
