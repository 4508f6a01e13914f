#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/graphics/Renderer.h"
#include "ui/rendering/CullingGroupManager.h"

// A fixed object culled as one sphere: its renderers, and those of its active descendants at
// its creation, are switched off while it is out of view.
class CullingGroupMember : public Platform::Component, public CullingGroupManager::IStaticMember {
public:
    static constexpr const char* DEBUG_LOG_PREFIX = "[CullingGroupMember] ";

    // Set in the editor.
    float _cullingRadius = 10;

    Platform::Vector3 _pCullingPosition() const override;
    float _pCullingRadius() const override { return _cullingRadius; }
    void OnVisible() override;
    void OnInvisible() override;

    const std::vector<Platform::Ref<Platform::Renderer>>& _pRenderers() const { return _renderers; }

protected:
    void OnCreate() override;

private:
    void SetRenderersEnabled(bool enabled);

    std::vector<Platform::Ref<Platform::Renderer>> _renderers;
};
