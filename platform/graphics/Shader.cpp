/*
 * Keeps shaders in a table owned by the runtime, and property names in a separate table shared by
 * the whole process. Find, Add and Remove work on the first, which its constructor fills with the
 * built-ins. PropertyToID and PropertyName work on the second under a mutex, so ids carry on when
 * a runtime and its shaders are gone.
 */
#include "platform/graphics/Shader.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Runtime.h"
#include "platform/assets/LoadedAssets.h"

namespace Platform {
namespace {

class ShaderTable {
public:
    explicit ShaderTable(Runtime&) {
        using T = ShaderPropertyType;
        Put("Standard", {{"_Color", T::Color}, {"_MainTex", T::Texture}, {"_Glossiness", T::Float},
                         {"_Metallic", T::Float}},
            1);
        Put("Unlit/Color", {{"_Color", T::Color}}, 1);
        Put("UI/Default", {{"_Color", T::Color}, {"_MainTex", T::Texture}}, 1);
        Put("DebugDrawShader", {{"_Color", T::Color}}, 1);
        // Characters: a lit colour with a darker tone of it for shaded sides.
        Put("Character", {{"_Color", T::Color}, {"_ColorDim", T::Color}, {"_MainTex", T::Texture}}, 1);
    }

    // Replacing a name destroys the earlier shader, so pointers to it from Find or Add stop being
    // valid.
    Shader* Put(const std::string& name, std::vector<ShaderProperty> properties, int passCount) {
        auto shader = std::make_unique<Shader>(name, std::move(properties), passCount);
        Shader* raw = shader.get();
        shaders[name] = std::move(shader);  // the replaced one is destroyed and leaves the list
        return raw;
    }

    std::map<std::string, std::unique_ptr<Shader>> shaders;
};

ShaderTable& Table() { return Runtime::Get().Service<ShaderTable>(); }

}  // namespace

// A pass count below 1 is raised to 1.
Shader::Shader(std::string name, std::vector<ShaderProperty> properties, int passCount)
    : properties_(std::move(properties)), passCount_(std::max(1, passCount)) {
    SetName(std::move(name));
    LoadedAssets::Track(*this, AssetKind::Shader, [this] { return MemorySize(); });
}

// A fixed estimate, so reports read the same on every machine: compiled passes dominate.
std::int64_t Shader::MemorySize() const {
    // "Standard", with one pass and four properties, counts as 1024 + 4 * 64 = 1280 bytes.
    return 1024 * static_cast<std::int64_t>(passCount_) + 64 * static_cast<std::int64_t>(properties_.size());
}

bool Shader::HasProperty(const std::string& name) const {
    return std::any_of(properties_.begin(), properties_.end(), [&](const ShaderProperty& p) { return p.name == name; });
}

namespace {
// An id is the name's index in the names list. Entries are only ever added, which keeps an id's
// meaning fixed.
struct PropertyIds {
    std::mutex mutex;
    std::map<std::string, int> ids;
    std::vector<std::string> names;
};
PropertyIds& Ids() {
    static PropertyIds table;
    return table;
}
}  // namespace

int Shader::PropertyToID(const std::string& name) {
    PropertyIds& t = Ids();
    std::lock_guard lock(t.mutex);
    // The next free index is used only if the name is new. The first name gets 0, the second 1,
    // and asking for the first again returns 0.
    auto [it, added] = t.ids.try_emplace(name, static_cast<int>(t.names.size()));
    if (added) t.names.push_back(name);
    return it->second;
}

std::string Shader::PropertyName(int id) {
    PropertyIds& t = Ids();
    std::lock_guard lock(t.mutex);
    // Returned by value: a reference into the list could dangle once another thread adds a name
    // and the list grows.
    return id >= 0 && static_cast<std::size_t>(id) < t.names.size() ? t.names[static_cast<std::size_t>(id)] : std::string();
}

Shader* Shader::Find(const std::string& name) {
    // Without a current runtime there is no table to search, so the answer is none. Add and Remove
    // have no such check and need a runtime.
    if (!Runtime::Current()) return nullptr;
    auto& shaders = Table().shaders;
    auto it = shaders.find(name);
    return it == shaders.end() ? nullptr : it->second.get();
}

Shader* Shader::Add(const std::string& name, std::vector<ShaderProperty> properties, int passCount) {
    return Table().Put(name, std::move(properties), passCount);
}

bool Shader::Remove(const std::string& name) { return Table().shaders.erase(name) > 0; }

}  // namespace Platform
