#pragma once
#include <string>

#include "platform/Object.h"
#include "platform/math/Color.h"
#include "platform/reflection/Registry.h"

namespace Platform {

// How a mesh is drawn. Headless: it only carries its name and main colour.
class Material : public Object {
    PLATFORM_REFLECT(Material, Object, f.Field("color", &Material::color_));

    explicit Material(std::string name = {}) { SetName(std::move(name)); }
    const Color& GetColor() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }

private:
    Color color_ = Color::White();
};

}  // namespace Platform
