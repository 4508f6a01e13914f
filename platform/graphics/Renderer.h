#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Mesh.h"
#include "platform/reflection/Registry.h"

namespace Platform {

// Base of the components that draw: one material per submesh. A disabled renderer draws nothing.
class Renderer : public Component {
    PLATFORM_REFLECT(Renderer, Component, f.Field("sharedMaterials", &Renderer::materials_));

    // Destroyed materials read as none.
    std::vector<Material*> SharedMaterials() const {
        std::vector<Material*> out;
        out.reserve(materials_.size());
        for (const auto& m : materials_) out.push_back(m.Get());
        return out;
    }
    // The same list without a copy, for code that reads it on every frame.
    std::size_t SharedMaterialCount() const { return materials_.size(); }
    Material* SharedMaterialAt(std::size_t index) const {
        return index < materials_.size() ? materials_[index].Get() : nullptr;
    }
    void SetSharedMaterials(const std::vector<Material*>& materials) {
        materials_.assign(materials.begin(), materials.end());
    }
    // The first material, or none.
    Material* SharedMaterial() const { return materials_.empty() ? nullptr : materials_.front().Get(); }
    void SetSharedMaterial(Material* material) { materials_.assign(1, Ref<Material>(material)); }

private:
    std::vector<Ref<Material>> materials_;
};

// Draws the mesh of the object's mesh filter.
class MeshRenderer : public Renderer {
    PLATFORM_REFLECT(MeshRenderer, Renderer, );
};

// Draws its own mesh, deformed by bones in a full renderer; headless it holds the mesh only.
class SkinnedMeshRenderer : public Renderer {
    PLATFORM_REFLECT(SkinnedMeshRenderer, Renderer, f.Field("sharedMesh", &SkinnedMeshRenderer::mesh_));

    Mesh* SharedMesh() const { return mesh_.Get(); }
    void SetSharedMesh(Mesh* mesh) { mesh_.Reset(mesh); }

private:
    Ref<Mesh> mesh_;
};

}  // namespace Platform
