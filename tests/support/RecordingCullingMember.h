/*
 * Stands in for a moving object in culling tests: its fixed-size bounds follow its transform, and
 * the visibility flags are plain storage for the code that drives the culling.
 */
#pragma once
// A moving culling member that records what it is told.
#include "platform/Component.h"
#include "platform/Transform.h"
#include "platform/math/Bounds.h"
#include "ui/rendering/CullingGroupManager.h"

class RecordingCullingMember : public Platform::Component, public CullingGroupManager::IDynamicMember {
public:
    Platform::Bounds _pBounds() const override { return Platform::Bounds(GetTransform()->Position(), {1, 1, 1}); }
    bool _pIsVisible() const override { return visible; }
    void _pIsVisible(bool v) override { visible = v; }
    bool _pWasVisible() const override { return wasVisible; }
    void _pWasVisible(bool v) override { wasVisible = v; }
    // Nothing in this class calls the register pair, so a test decides when the member joins and
    // leaves.
    void RegisterCullingMember() override { CullingGroupManager::RegisterDynamicCullingMember(this); }
    void UnRegisterCullingMember() override { CullingGroupManager::UnRegisterDynamicCullingMember(this); }
    void OnVisible() override { ++told; }
    void OnInvisible() override { ++told; }
    bool visible = false, wasVisible = false;
    // Both notifications add to this one count: becoming visible and then invisible leaves 2.
    int told = 0;
};
