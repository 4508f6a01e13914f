#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/assets/DataAsset.h"
#include "platform/math/Vector3.h"
#include "platform/navigation/NavigationMesh.h"
#include "platform/reflection/Registry.h"

namespace Platform {

// A baked triangle mesh for a surface, as a data asset ("Resources/<name>.asset.json").
class NavigationMeshSource : public DataAsset {
    PLATFORM_REFLECT(NavigationMeshSource, DataAsset,
        f.Field("vertices", &NavigationMeshSource::vertices);
        f.Field("triangles", &NavigationMeshSource::triangles));

    std::vector<Vector3> vertices;
    std::vector<int> triangles;
};

// A walkable mesh built from what lies under its object: the solid colliders and meshes on the
// layers of its mask, or a named baked mesh. The mesh lives in the object's own space and
// moves with it.
class NavigationSurface : public Component {
    PLATFORM_REFLECT(NavigationSurface, Component,
        f.Field("defaultArea", &NavigationSurface::defaultArea_);
        f.Field("agentRadius", &NavigationSurface::agentRadius_);
        f.Field("agentHeight", &NavigationSurface::agentHeight_);
        f.Field("agentClimb", &NavigationSurface::agentClimb_);
        f.Field("agentSlope", &NavigationSurface::agentSlope_);
        f.Field("layerMask", &NavigationSurface::layerMask_);
        f.Field("bakedMesh", &NavigationSurface::bakedMesh_));

    // 0 to 31; a query takes the surface when this area's bit is in its mask.
    int DefaultArea() const { return defaultArea_; }
    void SetDefaultArea(int area);
    int AreaBit() const { return 1 << defaultArea_; }
    int LayerMask() const { return layerMask_; }
    void SetLayerMask(int mask);
    const std::string& BakedMesh() const { return bakedMesh_; }
    void SetBakedMesh(std::string name);
    float AgentRadius() const { return agentRadius_; }
    void SetAgentRadius(float value);
    float AgentHeight() const { return agentHeight_; }
    void SetAgentHeight(float value);
    float AgentClimb() const { return agentClimb_; }
    void SetAgentClimb(float value);
    float AgentSlope() const { return agentSlope_; }
    void SetAgentSlope(float value);

    // Builds now from the current sources.
    void Build();
    // Asks for a rebuild at the end of the frame.
    void MarkSourcesChanged() { dirty_ = true; }
    bool NeedsBuild() const { return dirty_; }
    // Built when first needed after a change.
    const NavigationMesh& Mesh();
    int BuildCount() const { return builds_; }

    // The triangles the mesh is built from, in the surface's space.
    void CollectSources(std::vector<Vector3>& vertices, std::vector<int>& triangles) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int defaultArea_ = 0;
    float agentRadius_ = 0.5f;
    float agentHeight_ = 2.0f;
    float agentClimb_ = 0.4f;
    float agentSlope_ = 45.0f;
    int layerMask_ = -1;
    std::string bakedMesh_;
    NavigationMesh mesh_;
    bool dirty_ = true;
    bool built_ = false;
    int builds_ = 0;
};

}  // namespace Platform
