/*
 * Holds the values a shader is drawn with, in one map per value type, and converts them to and
 * from the lists that files store. Attaching a shader adds its declared properties where they are
 * absent and leaves existing values alone, so values survive a change of shader. The shader's name
 * is kept beside the reference, so a name that matches no shader is still known when OnLoaded
 * reports it and falls back. Getters read the maps, while HasProperty and PassCount ask the
 * shader.
 */
#include "platform/graphics/Material.h"

#include "platform/Log.h"
#include "platform/assets/LoadedAssets.h"
#include "platform/graphics/DebugLines.h"
#include "platform/reflection/Registry.h"

namespace Platform {

// Find may come back with no shader, and the constructor below then takes its path without one.
Material::Material(std::string name) : Material(Shader::Find("Standard"), std::move(name)) {}

Material::Material(Shader* shader, std::string name) {
    SetName(std::move(name));
    SetShader(shader);
    // Materials without a shader keep the white main colour they always had.
    if (!shader) values_.colors[MAIN_COLOR] = Color::White();
    // The size is passed as a callback, so it can be worked out again after values are added. The
    // callback captures this, so it is valid only while the material exists at this address.
    LoadedAssets::Track(*this, AssetKind::Material, [this] { return MemorySize(); });
}

std::int64_t Material::MemorySize() const {
    // A fixed estimate per value, as for shaders.
    return 256 + 32 * static_cast<std::int64_t>(values_.colors.size() + values_.floats.size() +
                                                values_.vectors.size() + values_.textures.size());
}

void Material::SetShader(Shader* shader) {
    shader_.Reset(shader);
    // Without a shader the earlier name and all values stay as they were.
    if (!shader) return;
    shaderName_ = shader->Name();
    for (const ShaderProperty& p : shader->Properties()) {
        switch (p.type) {
            // try_emplace does nothing when the name is present: a "_Color" already set to red
            // stays red, and only a material without one gets white. Plain assignment would reset
            // the material whenever its shader is set.
            case ShaderPropertyType::Color: values_.colors.try_emplace(p.name, Color::White()); break;
            case ShaderPropertyType::Float: values_.floats.try_emplace(p.name, 0.0f); break;
            case ShaderPropertyType::Vector: values_.vectors.try_emplace(p.name, Vector4::Zero()); break;
            case ShaderPropertyType::Texture: values_.textures.try_emplace(p.name); break;
        }
    }
}

std::string Material::ShaderName() const {
    const Shader* s = shader_.Get();
    // A shader that is present answers for itself; the stored name serves when there is none.
    return s ? s->Name() : shaderName_;
}

void Material::SetShaderName(const std::string& name) {
    // The name is stored before the lookup, because SetShader records a name only for a shader
    // that was found. An unknown name thus stays readable through ShaderName.
    shaderName_ = name;
    shader_.Reset(Shader::Find(name));
    // Going through SetShader is what adds the declared properties; the Reset above only sets the
    // reference.
    if (Shader* s = shader_.Get()) SetShader(s);
}

bool Material::HasProperty(const std::string& name) const {
    const Shader* s = shader_.Get();
    // A value set under an undeclared name can be read back by its getter, yet this answers false
    // for it.
    return s && s->HasProperty(name);
}

Color Material::GetColor(const std::string& name) const {
    auto it = values_.colors.find(name);
    return it == values_.colors.end() ? Color(0, 0, 0, 0) : it->second;
}

float Material::GetFloat(const std::string& name) const {
    auto it = values_.floats.find(name);
    return it == values_.floats.end() ? 0.0f : it->second;
}

Vector4 Material::GetVector(const std::string& name) const {
    auto it = values_.vectors.find(name);
    return it == values_.vectors.end() ? Vector4::Zero() : it->second;
}

void Material::SetTexture(const std::string& name, Texture2D* value) {
    // The name leaves the other map first, so that GetRenderTexture stops returning the old
    // texture once an image is set. The overload below does the reverse.
    values_.renderTextures.erase(name);
    values_.textures[name].Reset(value);
}

void Material::SetTexture(const std::string& name, RenderTexture* value) {
    values_.textures.erase(name);
    values_.renderTextures[name].Reset(value);
}

void Material::SetTexture(int nameId, RenderTexture* value) {
    const std::string name = Shader::PropertyName(nameId);
    // An empty name is how PropertyName's answer for an unknown id is recognised; going on would
    // store the texture under an empty key.
    if (name.empty()) {
        Log::Error("[Material] SetTexture: no property has id " + std::to_string(nameId) + " on " + Name(), this);
        return;
    }
    SetTexture(name, value);
}

RenderTexture* Material::GetRenderTexture(const std::string& name) const {
    const auto it = values_.renderTextures.find(name);
    return it == values_.renderTextures.end() ? nullptr : it->second.Get();
}

Texture2D* Material::GetTexture(const std::string& name) const {
    auto it = values_.textures.find(name);
    return it == values_.textures.end() ? nullptr : it->second.Get();
}

int Material::PassCount() const {
    const Shader* s = shader_.Get();
    return s ? s->PassCount() : 0;
}

bool Material::SetPass(int pass) {
    // PassCount is 0 without a shader, so even pass 0 is refused then. A refusal leaves both the
    // current pass and the active pass of GL alone.
    if (pass < 0 || pass >= PassCount()) return false;
    pass_ = pass;
    GL::SetActivePass(this, pass);
    return true;
}

void Material::OnLoaded(const std::string& file) {
    if (!shader_) {
        // The message is built before the fallback, since SetShader replaces shaderName_ with the
        // name of the shader it sets. Values already read from the file survive the fallback. If
        // "Standard" is not found either, the material stays without a shader and keeps the file's
        // name.
        Log::Error("[Material] " + file + ": no shader named \"" + shaderName_ + "\"; \"Standard\" is used", this);
        SetShader(Shader::Find("Standard"));
    }
}

std::vector<MaterialColor> Material::ColorList() const {
    std::vector<MaterialColor> out;
    // A std::map iterates in key order, so the list is sorted by name whatever order the values
    // were set in.
    for (const auto& [n, v] : values_.colors) out.push_back({n, v});
    return out;
}
void Material::SetColorList(const std::vector<MaterialColor>& list) {
    // The list is merged in, not swapped in: names it leaves out keep their values, which
    // preserves the shader's defaults. If a name occurs twice, the later entry wins. The float and
    // vector setters work the same way.
    for (const auto& e : list) values_.colors[e.name] = e.value;
}
std::vector<MaterialFloat> Material::FloatList() const {
    std::vector<MaterialFloat> out;
    for (const auto& [n, v] : values_.floats) out.push_back({n, v});
    return out;
}
void Material::SetFloatList(const std::vector<MaterialFloat>& list) {
    for (const auto& e : list) values_.floats[e.name] = e.value;
}
std::vector<MaterialVector> Material::VectorList() const {
    std::vector<MaterialVector> out;
    for (const auto& [n, v] : values_.vectors) out.push_back({n, v});
    return out;
}
void Material::SetVectorList(const std::vector<MaterialVector>& list) {
    for (const auto& e : list) values_.vectors[e.name] = e.value;
}
std::vector<MaterialTexture> Material::TextureList() const {
    std::vector<MaterialTexture> out;
    // Only images are listed; render textures have no file form. A declared texture that was never
    // set is listed with an empty reference.
    for (const auto& [n, v] : values_.textures) out.push_back({n, v});
    return out;
}
void Material::SetTextureList(const std::vector<MaterialTexture>& list) {
    for (const auto& e : list) values_.textures[e.name] = e.value;
}

}  // namespace Platform

// These strings are the keys of an entry in a material file, so changing one changes the file
// format. The same holds for the three types below.
PLATFORM_REGISTER(Platform::MaterialColor, void, f.Field("name", &Self::name); f.Field("value", &Self::value));
PLATFORM_REGISTER(Platform::MaterialFloat, void, f.Field("name", &Self::name); f.Field("value", &Self::value));
PLATFORM_REGISTER(Platform::MaterialVector, void, f.Field("name", &Self::name); f.Field("value", &Self::value));
PLATFORM_REGISTER(Platform::MaterialTexture, void, f.Field("name", &Self::name); f.Field("value", &Self::value));

// The shader comes first so its declared defaults are in place before the file's values.
PLATFORM_REGISTER(Platform::Material, Platform::DataAsset,
                  f.StoredProperty(
                      "shader", [](const Self& m) { return m.ShaderName(); },
                      [](Self& m, const std::string& name) { m.SetShaderName(name); });
                  f.StoredProperty(
                      "colors", [](const Self& m) { return m.ColorList(); },
                      [](Self& m, const std::vector<Platform::MaterialColor>& l) { m.SetColorList(l); });
                  f.StoredProperty(
                      "floats", [](const Self& m) { return m.FloatList(); },
                      [](Self& m, const std::vector<Platform::MaterialFloat>& l) { m.SetFloatList(l); });
                  f.StoredProperty(
                      "vectors", [](const Self& m) { return m.VectorList(); },
                      [](Self& m, const std::vector<Platform::MaterialVector>& l) { m.SetVectorList(l); });
                  f.StoredProperty(
                      "textures", [](const Self& m) { return m.TextureList(); },
                      [](Self& m, const std::vector<Platform::MaterialTexture>& l) { m.SetTextureList(l); }));
