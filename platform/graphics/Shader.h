#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Object.h"

namespace Platform {

enum class ShaderPropertyType { Color, Float, Vector, Texture };

struct ShaderProperty {
    std::string name;
    ShaderPropertyType type = ShaderPropertyType::Float;
};

// A named shader: the properties it declares and how many passes it draws in. Shaders live in
// the runtime's table, found by name; the table starts with the built-ins the window draws:
// "Standard", "Unlit/Color", "UI/Default", "DebugDrawShader" (unlit colour, for debug lines) and
// "Character" (a colour and its dim tone "_ColorDim").
class Shader : public Object {
public:
    Shader(std::string name, std::vector<ShaderProperty> properties, int passCount);

    const std::vector<ShaderProperty>& Properties() const { return properties_; }
    bool HasProperty(const std::string& name) const;
    int PassCount() const { return passCount_; }
    std::int64_t MemorySize() const;

    // None for an unknown name.
    static Shader* Find(const std::string& name);
    // Adds a shader to the table, replacing (and destroying) one of the same name.
    static Shader* Add(const std::string& name, std::vector<ShaderProperty> properties, int passCount = 1);
    // Destroys the named shader; false when there is none.
    static bool Remove(const std::string& name);

    // A number standing for a property name, the same for the same name for as long as the
    // program runs; materials take it in place of the name.
    static int PropertyToID(const std::string& name);
    // The name behind an id; empty for a number PropertyToID never gave.
    static std::string PropertyName(int id);

private:
    std::vector<ShaderProperty> properties_;
    int passCount_;
};

}  // namespace Platform
