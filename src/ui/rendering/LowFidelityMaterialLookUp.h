#pragma once
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/Object.h"
#include "platform/graphics/Material.h"
#include "startup/VeltoScriptableSingleton.h"

// The table from normal materials to their cheaper low-fidelity forms, a data asset found by
// its type name among the resources.
class LowFidelityMaterialLookUp : public VeltoScriptableSingleton<LowFidelityMaterialLookUp> {
public:
    struct Row {
        Platform::Ref<Platform::Material> _normalMaterial;
        Platform::Ref<Platform::Material> _loFiMaterial;
    };

    // Set in the editor.
    std::vector<Row> _rows;

    // None for none, and for a material without a row.
    Platform::Material* GetLowFidelityMaterial(Platform::Material* normalMaterial) const;

    void Initialise() override;
    // Builds the map from the rows; a material in several rows maps to the first.
    void Init();

private:
    Platform::Material* GetLoFiMaterial_Fast(Platform::Material* normalMaterial) const;
    Platform::Material* GetLoFiMaterial_Slow(Platform::Material* normalMaterial) const;

    // By the normal material's instance id; empty until Init.
    std::optional<std::unordered_map<int, Platform::Ref<Platform::Material>>> _dict;
};
