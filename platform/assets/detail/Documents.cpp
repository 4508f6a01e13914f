/*
 * Converts between JSON documents and live objects, using the reflected types to decide what each
 * value may be. Reading parses the text into a document whose nodes point into its own JSON, then
 * checks the fields without storage. Building creates the objects from those nodes first and runs
 * the same field reader again, this time with storage, so that references can point at objects
 * made later in the file. Data assets skip the object tree and go straight from the check to
 * filling. Writing goes the other way: ids are handed out over the whole tree before anything is
 * written, so a reference can name an object that comes further on.
 */
#include "platform/assets/detail/Documents.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/assets/DataAsset.h"
#include "platform/json/JsonReader.h"
#include "platform/json/ReflectedJson.h"
#include "platform/reflection/Registry.h"
#include "platform/reflection/Value.h"

namespace Platform::AssetDocs {
namespace {

const TypeInfo& SceneObjectType() { return Registry::TypeOf<SceneObject>(); }
const TypeInfo& TransformType() { return Registry::TypeOf<Transform>(); }
const TypeInfo& ComponentType() { return Registry::TypeOf<Component>(); }

const char* FormatName(Kind kind) {
    switch (kind) {
        case Kind::Scene: return "scene";
        case Kind::Template: return "template";
        case Kind::Asset: return "asset";
        case Kind::Bundle: return "bundle";
    }
    return "?";
}

// Shows the offending value in an error message. Arrays and objects are just named by kind and
// texts over 40 bytes are cut, so a 50-byte text appears as its first 40 bytes and "...", which
// keeps the message short whatever the file holds.
std::string Describe(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return j.get<bool>() ? "true" : "false";
        case Json::value_t::string: {
            std::string s = j.get<std::string>();
            if (s.size() > 40) s = s.substr(0, 40) + "...";
            return "\"" + s + "\"";
        }
        case Json::value_t::object: return "an object";
        case Json::value_t::array: return "an array";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return j.dump();
        default: return "a value of another kind";
    }
}

std::string StemOf(const std::string& file) {
    std::string base = file;
    if (auto slash = base.find_last_of("/\\"); slash != std::string::npos) base = base.substr(slash + 1);
    // The longer endings must come before ".json": "maps/Game.scene.json" gives "Game", whereas
    // trying ".json" first would give "Game.scene". The size test keeps the result from being
    // empty, so a file called just ".json" keeps its whole name.
    for (const char* ext : {".scene.json", ".template.json", ".asset.json", ".json"}) {
        const std::string e(ext);
        if (base.size() > e.size() && base.compare(base.size() - e.size(), e.size(), e) == 0)
            return base.substr(0, base.size() - e.size());
    }
    if (auto dot = base.find_last_of('.'); dot != std::string::npos && dot > 0) return base.substr(0, dot);
    return base;
}

// JSON has no number for these values, so they travel as texts with exactly these spellings; "nan"
// or "inf" is refused. NonFinite in the writing half produces the same three, and the two must
// stay in step.
bool ReadNonFinite(const Json& j, double& out) {
    if (!j.is_string()) return false;
    const auto& s = j.get_ref<const std::string&>();
    if (s == "NaN") out = std::numeric_limits<double>::quiet_NaN();
    else if (s == "Infinity") out = std::numeric_limits<double>::infinity();
    else if (s == "-Infinity") out = -std::numeric_limits<double>::infinity();
    else return false;
    return true;
}

// Reads values into storage, or only checks them when there is no storage.
class Reader {
public:
    // The document and the resolvers are kept by reference and must outlive the reader. The name
    // is what a template calls itself, and it stays empty when self-references have no meaning.
    Reader(Document& doc, const Resolvers& resolvers, std::string selfName)
        : doc_(doc), res_(resolvers), selfName_(std::move(selfName)) {}

    // Holds the full message of the latest failure, built by Fail. The value readers below do not
    // touch it; they hand back a path and a problem, and the method that knows the object or
    // component joins them.
    std::string error;

    bool Run();
    // One field value; `sub` receives the path below the field on failure.
    bool ReadValue(const TypeInfo& t, const Json& j, void* dst, std::string& sub, std::string& problem);
    bool CheckComponentFields(ComponentNode& c, const std::string& where, bool build);
    bool ReadAssetFields(void* target, bool build);
    bool ReadMembers(const TypeInfo& type, const Json& fields, void* self, const std::string& where, bool build);

private:
    bool Fail(const std::string& where, const std::string& what) {
        error = "Failed to load \"" + doc_.file + "\": " + (where.empty() ? std::string() : where + ": ") + what;
        return false;
    }
    bool CheckHeader(const Json& j);
    bool ReadScene(const Json& j);
    bool ReadTemplate(const Json& j);
    bool ReadAsset(const Json& j);
    bool ReadBundle(const Json& j);
    bool ReadObject(const Json& j, ObjectNode& node, const std::string& parentPath, int depth);
    bool ReadComponent(const Json& j, ComponentNode& c, const std::string& objectPath);
    bool ReadTransform(const Json& j, ObjectNode& node);
    bool AddLocal(std::int64_t id, LocalEntry entry, const std::string& where);
    bool CheckAllFields(std::vector<ObjectNode>& nodes);

    bool ReadRecord(const TypeInfo& t, const Json& j, void* dst, std::string& sub, std::string& problem);
    bool ReadList(const TypeInfo& t, const Json& j, void* dst, std::string& sub, std::string& problem);
    bool ReadReference(const TypeInfo& t, const Json& j, void* dst, std::string& problem);
    bool ReadInteger(const Json& j, std::int64_t lo, std::uint64_t hi, const char* typeName, std::uint64_t& bits,
                     bool& negative, std::string& problem);
    // What a template's root offers to a reference of type `target`.
    Object* FromRoot(SceneObject* root, const TypeInfo& target) const;
    bool RootOffers(const ObjectNode& root, const TypeInfo& target, Object** made) const;

    Document& doc_;
    const Resolvers& res_;
    std::string selfName_;
};

bool Expected(const char* what, const Json& j, std::string& problem) {
    problem = std::string("expected ") + what + ", found " + Describe(j);
    return false;
}

// The header is settled before the body, so a document of the wrong kind gets one clear message
// instead of a complaint about its first unknown key.
bool Reader::Run() {
    const Json& j = doc_.json;
    if (!j.is_object()) return Fail("", "expected a JSON object at the top, found " + Describe(j));
    if (!CheckHeader(j)) return false;
    switch (doc_.kind) {
        case Kind::Scene: return ReadScene(j);
        case Kind::Template: return ReadTemplate(j);
        case Kind::Asset: return ReadAsset(j);
        case Kind::Bundle: return ReadBundle(j);
    }
    return false;
}

bool Reader::CheckHeader(const Json& j) {
    auto fmt = j.find("format");
    if (fmt == j.end() || !fmt->is_string()) return Fail("", "missing \"format\"");
    const std::string& f = fmt->get_ref<const std::string&>();
    // A plain scene file also passes as a bundle; ReadBundle then treats it as a bundle of one.
    const bool ok = f == FormatName(doc_.kind) || (doc_.kind == Kind::Bundle && f == "scene");
    if (!ok) return Fail("", "\"format\" is \"" + f + "\", expected \"" + FormatName(doc_.kind) + "\"");
    // The version may be left out. When present it must lie from 1 to kVersion, so files from a
    // newer format are refused instead of being half understood.
    if (auto v = j.find("version"); v != j.end()) {
        if (!v->is_number_integer()) return Fail("", "\"version\" must be an integer");
        if (v->get<std::int64_t>() < 1 || v->get<std::int64_t>() > kVersion)
            return Fail("", "version " + v->dump() + " is not one this program reads (" + std::to_string(kVersion) + ")");
    }
    return true;
}

bool Reader::ReadScene(const Json& j) {
    doc_.name = StemOf(doc_.file);
    const Json* objects = nullptr;
    for (const auto& [key, value] : j.items()) {
        if (key == "format" || key == "version") continue;
        if (key == "name") {
            if (!value.is_string()) return Fail("", "\"name\" must be a text");
            doc_.name = value.get<std::string>();
        } else if (key == "objects") {
            if (!value.is_array()) return Fail("", "\"objects\" must be an array");
            objects = &value;
        } else {
            return Fail("", "unknown key \"" + key + "\"");
        }
    }
    // Objects are read after the key loop, so a misspelt key at the top fails before any node is
    // made. A scene without "objects" is valid and empty.
    if (objects) {
        doc_.roots.reserve(objects->size());  // nodes are pointed at: no reallocation
        for (const Json& o : *objects)
            if (!ReadObject(o, doc_.roots.emplace_back(), "", 1)) return false;
    }
    // Fields are checked in a second walk because a reference may name an id that appears later in
    // the file; by now `locals` holds them all.
    return CheckAllFields(doc_.roots);
}

bool Reader::ReadTemplate(const Json& j) {
    doc_.name = StemOf(doc_.file);
    const Json* root = nullptr;
    for (const auto& [key, value] : j.items()) {
        if (key == "format" || key == "version") continue;
        if (key == "name") {
            // The name inside a template is checked for its kind but not used. The template goes
            // by its file's stem or by the name passed to Read.
            if (!value.is_string()) return Fail("", "\"name\" must be a text");
        } else if (key == "root") {
            root = &value;
        } else {
            return Fail("", "unknown key \"" + key + "\"");
        }
    }
    if (!root) return Fail("", "a template needs a \"root\" object");
    doc_.roots.reserve(1);
    if (!ReadObject(*root, doc_.roots.emplace_back(), "", 1)) return false;
    return CheckAllFields(doc_.roots);
}

bool Reader::ReadAsset(const Json& j) {
    std::string typeName;
    for (const auto& [key, value] : j.items()) {
        if (key == "format" || key == "version") continue;
        if (key == "type") {
            if (!value.is_string()) return Fail("", "\"type\" must be a text");
            typeName = value.get<std::string>();
        } else if (key == "fields") {
            if (!value.is_object()) return Fail("", "\"fields\" must be an object");
            // Points into the document's own JSON, which FillAsset reads again later, so that JSON
            // must not be changed or moved between the two.
            doc_.assetFields = &value;
        } else if (key != "name") {
            return Fail("", "unknown key \"" + key + "\"");
        }
    }
    if (typeName.empty()) return Fail("", "a data asset needs a \"type\"");
    // The type is looked up after the loop, as keys may come in any order. These tests make sure
    // that the type exists, derives from DataAsset and can be created, so an asset of it can be
    // made before FillAsset runs.
    const TypeInfo* t = Registry::FindType(typeName);
    if (!t) return Fail("", "unknown type \"" + typeName + "\"");
    if (!t->IsClass() || !t->IsSameOrDerivedFrom(Registry::TypeOf<DataAsset>()))
        return Fail("", "type \"" + typeName + "\" is not a data asset");
    if (!t->CanCreateObject()) return Fail("", "type \"" + typeName + "\" cannot be made (no default constructor)");
    doc_.assetType = t;
    doc_.name = StemOf(doc_.file);
    // The null target makes this a check of the fields without storage; no asset exists at this
    // point.
    return ReadAssetFields(nullptr, false);
}

bool Reader::ReadAssetFields(void* target, bool build) {
    if (!doc_.assetFields) return true;
    return ReadMembers(*doc_.assetType, *doc_.assetFields, target, "asset " + doc_.assetType->FullName(), build);
}

bool Reader::ReadBundle(const Json& j) {
    // Indexing a constant JSON object requires the key to exist; CheckHeader has already made sure
    // of it and of its being a text.
    const std::string& f = j["format"].get_ref<const std::string&>();
    std::unordered_set<std::string> names;
    auto add = [&](const Json& scene, std::string name) {
        if (name.empty()) return Fail("", "every scene of a bundle needs a \"name\"");
        if (!names.insert(name).second) return Fail("", "the bundle holds two scenes named \"" + name + "\"");
        // The scene goes back to text and is parsed again if it is loaded, so a fault among its
        // objects fails that load and not the bundle. Bytes that are not valid UTF-8 are replaced,
        // since the default handling would throw.
        doc_.bundleScenes.emplace_back(std::move(name), scene.dump(-1, ' ', false, Json::error_handler_t::replace));
        return true;
    };
    if (f == "scene") {
        auto n = j.find("name");
        // A lone scene file may lack a name and then takes its file's stem. Scenes inside a real
        // bundle get no such fallback, because they would share the same stem.
        return add(j, n != j.end() && n->is_string() ? n->get<std::string>() : StemOf(doc_.file));
    }
    const Json* scenes = nullptr;
    for (const auto& [key, value] : j.items()) {
        if (key == "format" || key == "version" || key == "name") continue;
        if (key == "scenes") {
            scenes = &value;
        } else {
            return Fail("", "unknown key \"" + key + "\"");
        }
    }
    if (!scenes || !scenes->is_array()) return Fail("", "a bundle needs a \"scenes\" array");
    for (const Json& s : *scenes) {
        if (!s.is_object()) return Fail("", "every scene of a bundle must be an object");
        auto fmt = s.find("format");
        if (fmt == s.end() || *fmt != "scene") return Fail("", "every scene of a bundle needs \"format\": \"scene\"");
        auto n = s.find("name");
        if (!add(s, n != s.end() && n->is_string() ? n->get<std::string>() : std::string())) return false;
    }
    return true;
}

// Objects and components draw their ids from one space, so an object with id 3 and a component
// with id 3 collide. The entry stores the node's address, which is why the node must already sit
// in its final place.
bool Reader::AddLocal(std::int64_t id, LocalEntry entry, const std::string& where) {
    if (!doc_.locals.emplace(id, entry).second) return Fail(where, "id " + std::to_string(id) + " is used twice");
    return true;
}

bool Reader::ReadObject(const Json& j, ObjectNode& node, const std::string& parentPath, int depth) {
    if (!j.is_object()) return Fail(parentPath.empty() ? std::string("objects") : "object \"" + parentPath + "\"",
                                    "expected an object, found " + Describe(j));
    // The name is fetched ahead of the key loop because the path built from it appears in the
    // messages of the other keys, wherever the name stands in the file. A child "Weapon" of
    // "Player" gets "/Player/Weapon".
    if (auto n = j.find("name"); n != j.end()) {
        if (!n->is_string()) return Fail("object under \"" + parentPath + "/\"", "\"name\" must be a text");
        node.name = n->get<std::string>();
    }
    node.path = parentPath + "/" + node.name;
    const std::string where = "object \"" + node.path + "\"";
    // Roots count as depth 1. The limit also bounds the recursion of the later walks over these
    // nodes, which have no depth check of their own.
    if (depth > kMaxDepth) return Fail(where, "the hierarchy is deeper than " + std::to_string(kMaxDepth));
    const Json* components = nullptr;
    const Json* children = nullptr;
    for (const auto& [key, value] : j.items()) {
        if (key == "name") continue;
        if (key == "id") {
            if (!value.is_number_integer()) return Fail(where, "\"id\" must be an integer");
            node.id = value.get<std::int64_t>();
            node.hasId = true;
        } else if (key == "tag") {
            if (!value.is_string()) return Fail(where, "\"tag\": expected a text, found " + Describe(value));
            node.tag = value.get<std::string>();
        } else if (key == "layer") {
            // The range is tested on the 64-bit value before the narrowing below, so a number too
            // large for an int cannot wrap round into 0 to 31.
            if (!value.is_number_integer() || value.get<std::int64_t>() < 0 || value.get<std::int64_t>() > 31)
                return Fail(where, "\"layer\": expected an integer from 0 to 31, found " + Describe(value));
            node.layer = value.get<int>();
        } else if (key == "active") {
            if (!value.is_boolean()) return Fail(where, "\"active\": expected true or false, found " + Describe(value));
            node.active = value.get<bool>();
        } else if (key == "transform") {
            if (!ReadTransform(value, node)) return false;
        } else if (key == "components") {
            if (!value.is_array()) return Fail(where, "\"components\" must be an array");
            components = &value;
        } else if (key == "children") {
            if (!value.is_array()) return Fail(where, "\"children\" must be an array");
            children = &value;
        } else {
            return Fail(where, "unknown key \"" + key + "\"");
        }
    }
    // Registered before its components and children are read, so a duplicate id is reported at the
    // place that uses it second.
    if (node.hasId && !AddLocal(node.id, {true, &node, nullptr}, where)) return false;
    if (components) {
        // Reserving the full count keeps emplace_back from moving earlier elements, whose
        // addresses `locals` holds. Adding nodes to this vector later would break those pointers;
        // the same goes for the children below.
        node.components.reserve(components->size());
        for (const Json& c : *components)
            if (!ReadComponent(c, node.components.emplace_back(), node.path)) return false;
    }
    if (children) {
        node.children.reserve(children->size());
        for (const Json& c : *children)
            if (!ReadObject(c, node.children.emplace_back(), node.path, depth + 1)) return false;
    }
    return true;
}

// Values go straight into the node, not into a live transform, so even the checking phase needs
// storage here. Parts that are not given keep what the node started with.
bool Reader::ReadTransform(const Json& j, ObjectNode& node) {
    const std::string where = "object \"" + node.path + "\", transform";
    if (!j.is_object()) return Fail(where, "expected an object, found " + Describe(j));
    for (const auto& [key, value] : j.items()) {
        void* dst = nullptr;
        const TypeInfo* t = &Registry::TypeOf<Vector3>();
        if (key == "position") {
            dst = &node.position;
        } else if (key == "rotation") {
            dst = &node.rotation;
            t = &Registry::TypeOf<Quaternion>();
        } else if (key == "scale") {
            dst = &node.scale;
        } else {
            return Fail(where, "unknown key \"" + key + "\"");
        }
        std::string sub, problem;
        if (!ReadValue(*t, value, dst, sub, problem)) return Fail(where + ", \"" + key + sub + "\"", problem);
    }
    return true;
}

// Settles everything about a component except its fields: the type must be known, derive from
// Component and be creatable. The fields are just remembered, because their references cannot be
// checked until the whole tree has been read.
bool Reader::ReadComponent(const Json& j, ComponentNode& c, const std::string& objectPath) {
    if (!j.is_object()) return Fail("object \"" + objectPath + "\"", "a component must be an object, found " + Describe(j));
    auto type = j.find("type");
    if (type == j.end() || !type->is_string()) return Fail("object \"" + objectPath + "\"", "a component needs a \"type\"");
    const std::string typeName = type->get<std::string>();
    const std::string where = "object \"" + objectPath + "\", component " + typeName;
    const TypeInfo* t = Registry::FindType(typeName);
    if (!t) return Fail(where, "unknown component type \"" + typeName + "\"");
    // A scene object brings its own transform, which MakeObject sets from the node, so one listed
    // as a component is refused.
    if (t == &TransformType()) return Fail(where, "the transform is given under \"transform\", not as a component");
    if (!t->IsClass() || !t->IsSameOrDerivedFrom(ComponentType()))
        return Fail(where, "type \"" + typeName + "\" is not a component");
    if (!t->CanCreateObject()) return Fail(where, "type \"" + typeName + "\" cannot be made (no default constructor)");
    c.type = t;
    for (const auto& [key, value] : j.items()) {
        if (key == "type") continue;
        if (key == "id") {
            if (!value.is_number_integer()) return Fail(where, "\"id\" must be an integer");
            c.id = value.get<std::int64_t>();
            c.hasId = true;
        } else if (key == "enabled") {
            if (!value.is_boolean()) return Fail(where, "\"enabled\": expected true or false, found " + Describe(value));
            c.enabled = value.get<bool>();
        } else if (key == "fields") {
            if (!value.is_object()) return Fail(where, "\"fields\" must be an object");
            c.fields = &value;
        } else {
            return Fail(where, "unknown key \"" + key + "\"");
        }
    }
    if (c.hasId && !AddLocal(c.id, {false, nullptr, &c}, where)) return false;
    return true;
}

bool Reader::CheckAllFields(std::vector<ObjectNode>& nodes) {
    for (ObjectNode& n : nodes) {
        for (ComponentNode& c : n.components)
            if (!CheckComponentFields(c, "object \"" + n.path + "\", component " + c.type->FullName(), false))
                return false;
        if (!CheckAllFields(n.children)) return false;
    }
    return true;
}

// Serves both phases. While checking, `made` is not used and the values go nowhere; while
// building, it must point at the live component, which is converted to a pointer of its own type
// first. Without "fields" the component keeps the values its constructor gave it.
bool Reader::CheckComponentFields(ComponentNode& c, const std::string& where, bool build) {
    if (!c.fields) return true;
    return ReadMembers(*c.type, *c.fields, build ? c.type->Ops().fromObject(c.made) : nullptr, where, build);
}

// A field wins over a property of the same name. A property that is not stored counts as unknown,
// so a file cannot set it.
const MemberInfo* StoredMember(const TypeInfo& type, const std::string& name) {
    if (const MemberInfo* f = type.FindField(name)) return f;
    const MemberInfo* p = type.FindProperty(name);
    return p && p->IsStored() ? p : nullptr;
}

// Checking takes one pass over all members with no storage. Building takes two and stops at the
// first failure, leaving the members written so far as they are; that is rare, since the same
// values passed the check before.
bool Reader::ReadMembers(const TypeInfo& type, const Json& fields, void* self, const std::string& where, bool build) {
    // Fields first, then stored properties, whose setters may look at the fields.
    for (int pass = 0; pass < (build ? 2 : 1); ++pass) {
        for (const auto& [key, value] : fields.items()) {
            const MemberInfo* f = StoredMember(type, key);
            if (!f) return Fail(where, "unknown field \"" + key + "\"");
            // In the first building pass the test lets fields through, in the second properties.
            // The check needs no such split, as it calls no setters.
            if (build && f->IsField() != (pass == 0)) continue;
            std::string sub, problem;
            if (!build) {
                if (!ReadValue(f->Type(), value, nullptr, sub, problem))
                    return Fail(where + ", field \"" + key + sub + "\"", problem);
                continue;
            }
            // A member inherited from a base class may sit at another address than the object
            // itself, so the pointer is converted to the declaring type before the member is
            // reached.
            void* declaring = type.CastTo(self, f->DeclaringType());
            if (f->IsField()) {
                if (!ReadValue(f->Type(), value, f->Address(declaring), sub, problem))
                    return Fail(where + ", field \"" + key + sub + "\"", problem);
                continue;
            }
            // A property has no address to read into. The value is completed in a temporary and
            // handed to the setter once, so the setter does not see a half-read one.
            Value temp = Value::Default(f->Type());
            if (!temp || !ReadValue(f->Type(), value, temp.Address(), sub, problem))
                return Fail(where + ", field \"" + key + sub + "\"", problem);
            f->Write(declaring, temp.Address());
        }
    }
    return true;
}

// Accepts an integer from `lo` to `hi` and returns its 64-bit pattern, so one routine serves int,
// long and ulong. For int, 3000000000 is above 2147483647 and fails; -5 comes back as the pattern
// of 2^64 - 5, which the caller's cast to a signed type turns into -5 again. A number written as
// 2.0 is not an integer here.
bool Reader::ReadInteger(const Json& j, std::int64_t lo, std::uint64_t hi, const char* typeName, std::uint64_t& bits,
                         bool& negative, std::string& problem) {
    if (!j.is_number_integer()) return Expected("an integer", j, problem);
    if (j.is_number_unsigned()) {
        const std::uint64_t v = j.get<std::uint64_t>();
        if (v > hi) {
            problem = "the integer " + j.dump() + " is outside the range of " + typeName;
            return false;
        }
        bits = v;
        negative = false;
        return true;
    }
    const std::int64_t v = j.get<std::int64_t>();
    // The signed value is compared with the unsigned upper bound only when it is not negative;
    // cast directly, -1 would look like the largest unsigned number and be refused.
    if (v < lo || (v >= 0 && static_cast<std::uint64_t>(v) > hi)) {
        problem = "the integer " + j.dump() + " is outside the range of " + typeName;
        return false;
    }
    bits = static_cast<std::uint64_t>(v);
    negative = v < 0;
    return true;
}

// With `dst` null this judges whether the value would fit and writes nothing; otherwise `dst` must
// be storage of exactly type `t`, as the casts below trust it. Both uses take the same branches,
// so what the check refuses would also fail when building.
bool Reader::ReadValue(const TypeInfo& t, const Json& j, void* dst, std::string& sub, std::string& problem) {
    std::uint64_t bits = 0;
    bool negative = false;
    switch (t.Kind()) {
        case TypeKind::Bool:
            if (!j.is_boolean()) return Expected("true or false", j, problem);
            if (dst) *static_cast<bool*>(dst) = j.get<bool>();
            return true;
        case TypeKind::Int:
            if (!ReadInteger(j, INT_MIN, INT_MAX, "int", bits, negative, problem)) return false;
            if (dst) *static_cast<int*>(dst) = static_cast<int>(static_cast<std::int64_t>(bits));
            return true;
        case TypeKind::Long:
            if (!ReadInteger(j, std::numeric_limits<std::int64_t>::min(),
                             static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()), "long", bits,
                             negative, problem))
                return false;
            if (dst) *static_cast<std::int64_t*>(dst) = static_cast<std::int64_t>(bits);
            return true;
        case TypeKind::ULong:
            if (!ReadInteger(j, 0, std::numeric_limits<std::uint64_t>::max(), "ulong", bits, negative, problem))
                return false;
            if (dst) *static_cast<std::uint64_t*>(dst) = bits;
            return true;
        case TypeKind::Float:
        case TypeKind::Double: {
            double d = 0;
            // Whole numbers are accepted here too, so 3 is as good as 3.0. A text gets through
            // only as one of the three non-finite names.
            if (j.is_number()) {
                d = j.get<double>();
            } else if (!ReadNonFinite(j, d)) {
                return Expected("a number", j, problem);
            }
            // 1e39 is refused for a float, whose largest value is about 3.4e38, but accepted for a
            // double. NaN and the infinities pass the range test and convert as they are.
            if (t.Kind() == TypeKind::Float) {
                // Converting a finite double beyond float's range is undefined.
                if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) {
                    problem = "the number " + j.dump() + " is outside the range of float";
                    return false;
                }
                if (dst) *static_cast<float*>(dst) = static_cast<float>(d);
            } else if (dst) {
                *static_cast<double*>(dst) = d;
            }
            return true;
        }
        case TypeKind::Text:
            // Null means "no text" and is accepted just for the optional form, where it differs
            // from an empty text. The two forms have different storage, so the cast has to follow
            // IsNullableText.
            if (j.is_null()) {
                if (!t.IsNullableText()) return Expected("a text", j, problem);
                if (dst) static_cast<std::optional<std::string>*>(dst)->reset();
                return true;
            }
            if (!j.is_string()) return Expected(t.IsNullableText() ? "a text or null" : "a text", j, problem);
            if (dst) {
                if (t.IsNullableText()) *static_cast<std::optional<std::string>*>(dst) = j.get<std::string>();
                else *static_cast<std::string*>(dst) = j.get<std::string>();
            }
            return true;
        case TypeKind::Enum: {
            std::int64_t v = 0;
            // A name must be a member of the enum. An integer is tested for fitting 64 signed bits
            // but not for matching a member, so values without a name can be read.
            if (j.is_string()) {
                auto found = t.EnumValue(j.get_ref<const std::string&>());
                if (!found) {
                    problem = Describe(j) + " is not a member of " + t.FullName();
                    return false;
                }
                v = *found;
            } else if (j.is_number_integer()) {
                // Numbers above the signed maximum are caught first, because the conversion below
                // would turn them negative.
                if (j.is_number_unsigned() && j.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
                    problem = "the integer " + j.dump() + " is outside the range of " + t.FullName();
                    return false;
                }
                v = j.get<std::int64_t>();
            } else {
                return Expected("a member name or an integer", j, problem);
            }
            if (dst) t.Ops().enumSet(dst, v);
            return true;
        }
        case TypeKind::Record: return ReadRecord(t, j, dst, sub, problem);
        case TypeKind::Array:
        case TypeKind::List: return ReadList(t, j, dst, sub, problem);
        case TypeKind::Reference: return ReadReference(t, j, dst, problem);
        // Objects of a class are not values: they can be reached through a reference but not
        // written inside a field.
        case TypeKind::Class:
        case TypeKind::Root: break;
    }
    problem = "values of type " + t.FullName() + " cannot be read from a file";
    return false;
}

bool Reader::ReadRecord(const TypeInfo& t, const Json& j, void* dst, std::string& sub, std::string& problem) {
    const auto fieldAddress = [&](const MemberInfo* f) -> void* {
        return dst ? f->Address(t.CastTo(dst, f->DeclaringType())) : nullptr;
    };
    // The short form lists the values in the order of the type's fields and must be complete: for
    // a record of three fields [1, 2, 3] is read, while [1, 2] fails. Reordering such a type's
    // fields therefore changes the meaning of existing files.
    if (j.is_array() && t.IsCompact()) {
        const auto& fields = t.Fields();
        if (j.size() != fields.size()) {
            problem = "expected " + std::to_string(fields.size()) + " numbers for " + t.Name() + ", found " +
                      std::to_string(j.size());
            return false;
        }
        for (std::size_t i = 0; i < fields.size(); ++i) {
            // The path is cut back only after success. On failure it is left as it stands, so the
            // caller gets the way down to the value at fault.
            const std::size_t mark = sub.size();
            sub += "." + fields[i]->Name();
            if (!ReadValue(fields[i]->Type(), j[i], fieldAddress(fields[i]), sub, problem)) return false;
            sub.resize(mark);
        }
        return true;
    }
    if (!j.is_object()) return Expected(t.IsCompact() ? "an array or an object" : "an object", j, problem);
    // The long form may be partial: fields it does not mention keep what the storage already
    // holds. Properties are not looked up for records, only fields.
    for (const auto& [key, value] : j.items()) {
        const MemberInfo* f = t.FindField(key);
        if (!f) {
            problem = "unknown field \"" + key + "\" of " + t.FullName();
            return false;
        }
        const std::size_t mark = sub.size();
        sub += "." + key;
        if (!ReadValue(f->Type(), value, fieldAddress(f), sub, problem)) return false;
        sub.resize(mark);
    }
    return true;
}

bool Reader::ReadList(const TypeInfo& t, const Json& j, void* dst, std::string& sub, std::string& problem) {
    if (!j.is_array()) return Expected("an array", j, problem);
    const auto& ops = t.Ops();
    const TypeInfo& element = *t.ElementType();
    // The list takes the length of the file's array, so elements beyond it that a constructor put
    // there do not survive.
    if (dst) ops.resize(dst, j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
        const std::size_t mark = sub.size();
        // Builds paths such as "items[2].speed" for the third element's field, counting from 0.
        sub += '[';
        sub += std::to_string(i);
        sub += ']';
        if (dst && !ops.at) {
            bool b = false;  // std::vector<bool> has no element storage
            if (!ReadValue(element, j[i], &b, sub, problem)) return false;
            ops.setAt(dst, i, &b);
        } else if (!ReadValue(element, j[i], dst ? ops.at(dst, i) : nullptr, sub, problem)) {
            return false;
        }
        sub.resize(mark);
    }
    return true;
}

// Picks what a reference to a loaded template means for the wanted type: the object itself, its
// transform, or the first component that converts to it. The order decides for a type that is a
// base of several of these, which then gets the object. Children are not searched.
Object* Reader::FromRoot(SceneObject* root, const TypeInfo& target) const {
    if (!root) return nullptr;
    if (SceneObjectType().IsSameOrDerivedFrom(target)) return root;
    if (TransformType().IsSameOrDerivedFrom(target)) return root->GetTransform();
    for (Component* c : root->Components())
        if (target.Ops().fromObject && target.Ops().fromObject(c)) return c;
    return nullptr;
}

// Answers the same question as FromRoot for the template being read, whose root may so far exist
// just as a node. With `made` null it compares types alone; with `made` given it tests the live
// components and returns the match. While checking, an unregistered target passes as soon as there
// is a component, and the real test comes when building.
bool Reader::RootOffers(const ObjectNode& root, const TypeInfo& target, Object** made) const {
    if (SceneObjectType().IsSameOrDerivedFrom(target) || TransformType().IsSameOrDerivedFrom(target)) {
        if (made) *made = SceneObjectType().IsSameOrDerivedFrom(target) ? static_cast<Object*>(root.made)
                                                                       : root.made->GetTransform();
        return true;
    }
    for (const ComponentNode& c : root.components) {
        if (made) {
            if (c.made && target.Ops().fromObject && target.Ops().fromObject(c.made)) {
                *made = c.made;
                return true;
            }
        } else if (c.type->IsSameOrDerivedFrom(target) || !target.IsRegistered()) {
            return true;
        }
    }
    return false;
}

bool Reader::ReadReference(const TypeInfo& t, const Json& j, void* dst, std::string& problem) {
    const TypeInfo& target = *t.ReferencedType();
    // Stores the reference, or accepts it untested when there is no storage. A refusal by refSet
    // is the last guard, for targets whose type could not be judged while checking.
    const auto set = [&](Object* o) {
        if (dst && !t.Ops().refSet(dst, o)) {
            problem = (o ? o->ToString() : std::string("none")) + " is not a " + target.FullName();
            return false;
        }
        return true;
    };
    if (j.is_null()) return set(nullptr);
    // Exactly one key is allowed, so {"ref": 3} is read, while {"ref": 3, "asset": "Sword"} is
    // refused instead of one key silently winning.
    if (!j.is_object() || j.size() != 1)
        return Expected("null or an object with one of \"ref\", \"transform\", \"template\" or \"asset\"", j, problem);
    const auto only = j.begin();
    const std::string& key = only.key();
    const Json& value = only.value();
    if (key == "ref" || key == "transform") {
        if (!value.is_number_integer()) return Expected("an integer id", value, problem);
        const std::int64_t id = value.get<std::int64_t>();
        auto it = doc_.locals.find(id);
        if (it == doc_.locals.end()) {
            problem = doc_.kind == Kind::Asset ? std::string("a data asset cannot refer to objects by id")
                                               : "no object or component with id " + std::to_string(id) + " in this file";
            return false;
        }
        const LocalEntry& e = it->second;
        // A transform has no id of its own, so it is named through its object: {"transform": 3} is
        // the transform of object 3, while {"ref": 3} is the object itself.
        if (key == "transform") {
            if (!e.isObject) {
                problem = "id " + std::to_string(id) + " is a component, not an object with a transform";
                return false;
            }
            if (!TransformType().IsSameOrDerivedFrom(target)) {
                problem = "a transform is not a " + target.FullName();
                return false;
            }
            // While checking, the node has no live object behind it, so `made` must not be
            // touched; a null stands in and is not stored.
            return set(dst ? e.object->made->GetTransform() : nullptr);
        }
        if (e.isObject) {
            if (!SceneObjectType().IsSameOrDerivedFrom(target)) {
                problem = "id " + std::to_string(id) + " is an object, not a " + target.FullName();
                return false;
            }
            return set(dst ? e.object->made : nullptr);
        }
        // Interfaces are outside the registered chains: they are checked when the reference is set.
        if (!e.component->type->IsSameOrDerivedFrom(target) && target.IsRegistered()) {
            problem = "id " + std::to_string(id) + " is a " + e.component->type->FullName() + ", not a " + target.FullName();
            return false;
        }
        return set(dst ? e.component->made : nullptr);
    }
    if (key == "template") {
        if (!value.is_string()) return Expected("a template name", value, problem);
        const std::string name = value.get<std::string>();
        // The name is compared before the resolver is asked, because resolving it would request
        // this same template while it is still being read.
        if (!selfName_.empty() && name == selfName_ && doc_.kind == Kind::Template) {
            // A template naming itself points at its own root, so copies point at themselves.
            Object* made = nullptr;
            if (!RootOffers(doc_.roots.front(), target, dst ? &made : nullptr)) {
                problem = "template \"" + name + "\" has no " + target.FullName() + " on its root";
                return false;
            }
            return set(made);
        }
        if (!res_.templateByName) {
            problem = "templates cannot be referred to here";
            return false;
        }
        std::string why;
        // The resolver runs during the check as well, so a template that is missing or broken
        // fails this document before anything is built from it.
        SceneObject* root = res_.templateByName(name, why);
        if (!root) {
            problem = "template \"" + name + "\": " + (why.empty() ? std::string("not found among the resources") : why);
            return false;
        }
        Object* o = FromRoot(root, target);
        if (!o) {
            problem = "template \"" + name + "\" has no " + target.FullName() + " on its root";
            return false;
        }
        return set(dst ? o : nullptr);
    }
    if (key == "asset") {
        if (!value.is_string()) return Expected("an asset name", value, problem);
        const std::string name = value.get<std::string>();
        std::string why;
        Object* o = res_.assetByName ? res_.assetByName(name, target, why) : nullptr;
        if (!o) {
            problem = "asset \"" + name + "\": " + (why.empty() ? std::string("not found among the resources") : why);
            return false;
        }
        // The resolver is told the wanted type, but its answer is tested again here before it is
        // stored.
        if (!target.Ops().fromObject || !target.Ops().fromObject(o)) {
            problem = "asset \"" + name + "\" is a " + o->FullTypeName() + ", not a " + target.FullName();
            return false;
        }
        return set(dst ? o : nullptr);
    }
    problem = "unknown reference kind \"" + key + "\"";
    return false;
}

// ---------------------------------------------------------------- building

void MakeObject(ObjectNode& node, SceneObject* o, Scene* scene) {
    // Recorded before anything else, so that FillFields can later turn ids into live objects.
    // Building the same document again overwrites it, and references then lead to the newer
    // objects.
    node.made = o;
    o->SetTag(node.tag);
    o->SetLayer(node.layer);
    Transform* t = o->GetTransform();
    t->SetLocalPosition(node.position);
    t->SetLocalRotation(node.rotation);
    t->SetLocalScale(node.scale);
    for (ComponentNode& c : node.components) {
        Object* made = c.type->CreateObject();
        auto* component = dynamic_cast<Component*>(made);
        if (!component) {  // checked when read; kept safe all the same
            delete made;
            continue;
        }
        // The object takes ownership, and the plain pointer kept in the node is valid only as long
        // as the component lives. Fields are still unset at this point; FillFields writes them
        // once the whole tree exists.
        o->AddComponent(std::unique_ptr<Component>(component));
        component->SetEnabled(c.enabled);
        c.made = component;
    }
    for (ObjectNode& child : node.children) {
        SceneObject* co = SceneObject::Create(child.name, scene);
        // Under the inactive root first, so nothing runs before every field is in place.
        co->GetTransform()->SetParent(t, false);
        // Sets the child's own flag; it stays inactive in effect because the root above it is off.
        // Its local position, rotation and scale follow in the recursive call, after the parent is
        // in place.
        co->SetActive(child.active);
        MakeObject(child, co, scene);
    }
}

// Runs after MakeObject has covered every root, so a reference can lead forward, to a child or
// across roots. One component that fails is logged and the rest are still filled, since the
// objects already exist. The error is cleared so that it does not linger in the reader.
void FillFields(Reader& reader, std::vector<ObjectNode>& nodes) {
    for (ObjectNode& n : nodes) {
        for (ComponentNode& c : n.components) {
            if (!c.made) continue;
            if (!reader.CheckComponentFields(c, "object \"" + n.path + "\", component " + c.type->FullName(), true)) {
                Log::Error("[SceneFile] " + reader.error);
                reader.error.clear();
            }
        }
        FillFields(reader, n.children);
    }
}

// ---------------------------------------------------------------- writing

Json NonFinite(double d) {
    // NaN is tested first because it compares false with 0 and would otherwise come out as
    // "-Infinity".
    if (std::isnan(d)) return "NaN";
    return d > 0 ? "Infinity" : "-Infinity";
}

// Works in two steps that must keep their order: AssignIds for every root, then WriteObject. An
// object written without an id would get 0 from the map, and references to it would be taken as
// leading outside the document.
class Writer {
public:
    explicit Writer(const Naming& naming) : naming_(naming) {
        style_.enumNames = true;
        style_.compactRecords = true;
        style_.nonFinite = &NonFinite;
        style_.reference = [this](const Object* o) { return Reference(o); };
    }
    // The style holds a function bound to this writer's address; in a copy it would still call the
    // original.
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Numbers depth first: an object, its components, then its children. A root with one component
    // and one child gets 1, 2 and 3. Transforms are left out, since Reference names them through
    // their object.
    void AssignIds(const SceneObject& o) {
        ids_[&o] = next_++;
        for (const Component* c : o.Components())
            if (!c->IsTransform()) ids_[c] = next_++;
        for (const Transform* child : o.GetTransform()->Children()) AssignIds(*child->GetSceneObject());
    }

    Json WriteObject(const SceneObject& o) {
        Json j = Json::object();
        j["id"] = ids_[&o];
        j["name"] = o.Name();
        // Common values are left out to keep files small. The reader then keeps the node's initial
        // value, so what is skipped here and that initial value have to agree.
        if (o.Tag() != "Untagged") j["tag"] = o.Tag();
        if (o.Layer() != 0) j["layer"] = o.Layer();
        if (!o.ActiveSelf()) j["active"] = false;
        const Transform* t = o.GetTransform();
        Json tj = Json::object();
        tj["position"] = Value(Registry::TypeOf<Vector3>(), &t->LocalPosition());
        tj["rotation"] = Value(Registry::TypeOf<Quaternion>(), &t->LocalRotation());
        tj["scale"] = Value(Registry::TypeOf<Vector3>(), &t->LocalScale());
        j["transform"] = std::move(tj);
        Json components = Json::array();
        for (const Component* c : o.Components()) {
            if (c->IsTransform()) continue;
            // The exact type is needed: written under a base type's name, the component would be
            // read back as that base. The const_cast below serves the conversion, and the members
            // are then only read.
            const TypeInfo* type = Registry::FindExact(typeid(*c));
            if (!type) {
                Log::Warning("[SceneFile] " + c->ToString() + " is of an unregistered type and is not written", c);
                continue;
            }
            Json cj = Json::object();
            cj["id"] = ids_[c];
            cj["type"] = type->FullName();
            if (!c->Enabled()) cj["enabled"] = false;
            cj["fields"] = Fields(*type, type->Ops().fromObject(const_cast<Component*>(c)));
            components.push_back(std::move(cj));
        }
        if (!components.empty()) j["components"] = std::move(components);
        const auto& kids = t->Children();
        if (!kids.empty()) {
            Json children = Json::array();
            for (const Transform* child : kids) children.push_back(WriteObject(*child->GetSceneObject()));
            j["children"] = std::move(children);
        }
        return j;
    }

    Json Fields(const TypeInfo& type, void* self) {
        Json fields = Json::object();
        for (const MemberInfo* f : type.StoredMembers()) {
            void* declaring = type.CastTo(self, f->DeclaringType());
            // Mirrors ReadMembers: a field is written from where it lies, a property is first
            // fetched through its getter into a temporary. If no default value can be made for the
            // property's type, the property is left out.
            if (f->IsField()) {
                fields[f->Name()] = Value(f->Type(), f->Address(declaring));
            } else if (Platform::Value temp = Platform::Value::Default(f->Type())) {
                f->Read(declaring, temp.Address());
                fields[f->Name()] = Value(f->Type(), temp.Address());
            }
        }
        return fields;
    }

    Json Value(const TypeInfo& t, const void* p) { return ReflectedJson::Write(t, p, style_); }

    // Tries the narrowest meaning first: an id inside this document, then a template's name, then
    // an asset's name. Transforms come ahead of the rest because they are not in the id map and
    // need their own key. What none of these can name is written as null with a warning.
    Json Reference(const Object* o) {
        if (!o) return nullptr;
        if (auto* t = dynamic_cast<const Transform*>(o)) {
            if (auto it = ids_.find(t->GetSceneObject()); it != ids_.end()) return Json{{"transform", it->second}};
            if (std::string name = TemplateName(t->GetSceneObject()); !name.empty()) return Json{{"template", name}};
        } else if (auto it = ids_.find(o); it != ids_.end()) {
            return Json{{"ref", it->second}};
        } else if (auto* so = dynamic_cast<const SceneObject*>(o)) {
            if (std::string name = TemplateName(so); !name.empty()) return Json{{"template", name}};
        } else if (auto* c = dynamic_cast<const Component*>(o)) {
            if (std::string name = TemplateName(c->GetSceneObject()); !name.empty()) return Json{{"template", name}};
        } else if (naming_.assetName) {
            if (std::string name = naming_.assetName(o); !name.empty()) return Json{{"asset", name}};
        }
        Log::Warning("[SceneFile] a reference to " + o->ToString() +
                         " points outside what is written and is written as null",
                     o);
        return nullptr;
    }

private:
    // An empty result means that the object is no template or that the caller gave no way to name
    // one; either way the search goes on to the warning.
    std::string TemplateName(const SceneObject* o) const {
        return (o && naming_.templateName) ? naming_.templateName(o) : std::string();
    }

    const Naming& naming_;
    ReflectedJson::Style style_;
    // Keyed by address, so the objects must stay alive and in place from AssignIds to the end of
    // the writing.
    std::unordered_map<const Object*, std::int64_t> ids_;
    std::int64_t next_ = 1;
};

Json Header(Kind kind) {
    Json j = Json::object();
    j["format"] = FormatName(kind);
    j["version"] = kVersion;
    return j;
}

}  // namespace

bool Parse(std::string_view text, Json& out, std::string& why) {
    // Copying and writing a document recurse once per level, and the parser would stop at a NUL
    // byte as if the text ended there: such texts are refused before any of that runs.
    if (JsonError unsafe; JsonReader::FindUnsafe(text, unsafe)) {
        why = unsafe.ToString();
        return false;
    }
    // Parser exceptions stop here and become a false result with the reason. As the assignment
    // happens only after a successful parse, `out` then keeps what it held.
    try {
        out = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        why = e.what();
        return false;
    }
    return true;
}

std::unique_ptr<Document> Read(std::string_view text, std::string file, Kind kind, const Resolvers& resolvers,
                               std::string& error, const std::string& selfName) {
    // The document lives on the heap from the start because its nodes point into its JSON and at
    // each other; handing over the pointer leaves those addresses intact.
    auto doc = std::make_unique<Document>();
    doc->kind = kind;
    doc->file = std::move(file);
    if (std::string why; !Parse(text, doc->json, why)) {
        error = "Failed to load \"" + doc->file + "\": not valid JSON: " + why;
        return nullptr;
    }
    Reader reader(*doc, resolvers, selfName);
    if (!reader.Run()) {
        error = reader.error;
        return nullptr;
    }
    // Covers the kinds and files that set no name, such as a bundle, or a scene whose "name" is an
    // empty text.
    doc->name = doc->name.empty() ? StemOf(doc->file) : doc->name;
    // The name that the caller knows the template by wins, because Build passes it on as the self
    // name and self-references are compared with it.
    if (kind == Kind::Template) doc->name = selfName.empty() ? doc->name : selfName;
    return doc;
}

// Needs a document that Read accepted. It first makes all objects and then fills their fields, and
// returns one root per node in the same order. The roots come back inactive whatever the file
// says, and the caller switches them on when it is ready.
std::vector<SceneObject*> Build(Document& doc, Scene* scene, Transform* parent, const Resolvers& resolvers) {
    std::vector<SceneObject*> roots;
    roots.reserve(doc.roots.size());
    for (ObjectNode& node : doc.roots) {
        SceneObject* o = SceneObject::Create(node.name, scene);
        // Must precede MakeObject, so that the components added there sit under an inactive root
        // until their fields are filled.
        o->SetActive(false);
        if (parent) o->GetTransform()->SetParent(parent, false);
        MakeObject(node, o, scene);
        roots.push_back(o);
    }
    Reader reader(doc, resolvers, doc.kind == Kind::Template ? doc.name : std::string());
    FillFields(reader, doc.roots);
    return roots;
}

void FillAsset(const Document& doc, DataAsset& asset, const Resolvers& resolvers) {
    if (!doc.assetType) return;
    // The reader wants a changeable document because checking fills it in, but this path just
    // reads from it. The self name is empty, as an asset is no template. On failure the asset
    // keeps the members that were already written.
    Reader reader(const_cast<Document&>(doc), resolvers, {});
    if (!reader.ReadAssetFields(doc.assetType->Ops().fromObject(&asset), true))
        Log::Error("[SceneFile] " + reader.error, &asset);
}

Json WriteScene(const std::vector<const SceneObject*>& roots, const std::string& name, const Naming& naming) {
    Writer w(naming);
    // All roots get their ids before the first is written, so the first root can refer to an
    // object under the last.
    for (const SceneObject* r : roots) w.AssignIds(*r);
    Json j = Header(Kind::Scene);
    j["name"] = name;
    Json objects = Json::array();
    for (const SceneObject* r : roots) objects.push_back(w.WriteObject(*r));
    j["objects"] = std::move(objects);
    return j;
}

Json WriteTemplate(const SceneObject& root, const Naming& naming) {
    Writer w(naming);
    w.AssignIds(root);
    Json j = Header(Kind::Template);
    j["name"] = root.Name();
    j["root"] = w.WriteObject(root);
    return j;
}

Json WriteAsset(const DataAsset& asset, const Naming& naming) {
    // No ids are assigned, so a reference from an asset to an object can be written by template
    // name but not by id. This agrees with the reader, which refuses ids in assets.
    Writer w(naming);
    Json j = Header(Kind::Asset);
    const TypeInfo* type = Registry::FindExact(typeid(asset));
    if (!type) {
        Log::Warning("[SceneFile] " + asset.ToString() + " is of an unregistered type; its fields are not written", &asset);
        type = Registry::TypeOf(asset);
    }
    j["type"] = type ? type->FullName() : asset.FullTypeName();
    j["fields"] = type ? w.Fields(*type, type->Ops().fromObject(const_cast<DataAsset*>(&asset))) : Json::object();
    return j;
}

// Indents by two spaces and ends with a newline. Invalid UTF-8 in a name or text is replaced, so
// saving does not throw because of it.
std::string Dump(const Json& json) { return json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n"; }

}  // namespace Platform::AssetDocs
