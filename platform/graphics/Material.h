#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/Object.h"
#include "platform/assets/DataAsset.h"
#include "platform/graphics/RenderTexture.h"
#include "platform/graphics/Shader.h"
#include "platform/graphics/Texture2D.h"
#include "platform/math/Color.h"
#include "platform/math/Vector4.h"

namespace Platform {

// A material's property values by name, as set; also what a blit records of its material.
struct MaterialValues {
    std::map<std::string, Color> colors;
    std::map<std::string, float> floats;
    std::map<std::string, Vector4> vectors;
    std::map<std::string, Ref<Texture2D>> textures;
    std::map<std::string, Ref<RenderTexture>> renderTextures;  // made at run time, never in files
};

// Named values in files: "colors": [{"name": "_Color", "value": [1, 1, 1, 1]}], and the same for
// "floats", "vectors" and "textures" (a texture value is {"asset": name}).
struct MaterialColor {
    std::string name;
    Color value;
};
struct MaterialFloat {
    std::string name;
    float value = 0;
};
struct MaterialVector {
    std::string name;
    Vector4 value;
};
struct MaterialTexture {
    std::string name;
    Ref<Texture2D> value;
};

// How a mesh is drawn: a shader and property values by name. A data asset, so files under
// "Resources/Materials/" are found by name; made in code from a shader too. Values may be set
// under any name; HasProperty answers from the shader's declarations. Compared by identity.
class Material : public DataAsset {
public:
    static constexpr const char* MAIN_COLOR = "_Color";

    // With the "Standard" shader when one is in the table.
    explicit Material(std::string name = {});
    explicit Material(Shader* shader, std::string name = {});

    Shader* GetShader() const { return shader_.Get(); }
    // The shader's declared properties start at white, 0, zero and no texture.
    void SetShader(Shader* shader);
    // The shader's name, or the name a file gave when no such shader exists.
    std::string ShaderName() const;

    bool HasProperty(const std::string& name) const;
    // Unset values read as clear, 0, zero and none.
    Color GetColor(const std::string& name) const;
    void SetColor(const std::string& name, const Color& value) { values_.colors[name] = value; }
    float GetFloat(const std::string& name) const;
    void SetFloat(const std::string& name, float value) { values_.floats[name] = value; }
    Vector4 GetVector(const std::string& name) const;
    void SetVector(const std::string& name, const Vector4& value) { values_.vectors[name] = value; }
    Texture2D* GetTexture(const std::string& name) const;
    // A property holds one texture: setting an image or a render texture replaces the other.
    void SetTexture(const std::string& name, Texture2D* value);
    void SetTexture(const std::string& name, RenderTexture* value);
    // By the id of Shader::PropertyToID; an id it never gave is logged and ignored.
    void SetTexture(int nameId, RenderTexture* value);
    RenderTexture* GetRenderTexture(const std::string& name) const;

    // The main colour, "_Color".
    Color GetColor() const { return GetColor(MAIN_COLOR); }
    void SetColor(const Color& c) { SetColor(MAIN_COLOR, c); }

    // 0 without a shader.
    int PassCount() const;
    // Makes the pass current for drawing; false for a pass the shader does not have.
    bool SetPass(int pass);
    int CurrentPass() const { return pass_; }

    const MaterialValues& Values() const { return values_; }
    std::int64_t MemorySize() const;

    // A file naming an unknown shader is logged and falls back to "Standard".
    void OnLoaded(const std::string& file) override;

    // File form of the values.
    void SetShaderName(const std::string& name);
    std::vector<MaterialColor> ColorList() const;
    void SetColorList(const std::vector<MaterialColor>& list);
    std::vector<MaterialFloat> FloatList() const;
    void SetFloatList(const std::vector<MaterialFloat>& list);
    std::vector<MaterialVector> VectorList() const;
    void SetVectorList(const std::vector<MaterialVector>& list);
    std::vector<MaterialTexture> TextureList() const;
    void SetTextureList(const std::vector<MaterialTexture>& list);

private:
    Ref<Shader> shader_;
    std::string shaderName_;
    MaterialValues values_;
    int pass_ = 0;
};

}  // namespace Platform
