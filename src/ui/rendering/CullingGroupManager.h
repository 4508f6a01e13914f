#pragma once
#include <memory>
#include <vector>

#include "platform/Object.h"
#include "platform/graphics/CullingGroup.h"
#include "platform/math/Bounds.h"
#include "platform/math/Plane.h"
#include "platform/math/Vector3.h"
#include "startup/InitialisationObject.h"

namespace Platform {
class Camera;
}

// A start-up job that hands the scene's fixed objects to visibility culling for the main
// camera: each static member gets one sphere, is told it is invisible, then hears of every
// change. Moving objects register as dynamic members; the manager only keeps them.
class CullingGroupManager : public InitialisationObject {
public:
    static constexpr const char* DEBUG_LOG_PREFIX = "[CullingGroupManager] ";

    class IStaticMember {
    public:
        virtual ~IStaticMember() = default;
        virtual Platform::Vector3 _pCullingPosition() const = 0;
        virtual float _pCullingRadius() const = 0;
        virtual void OnVisible() = 0;
        virtual void OnInvisible() = 0;
    };

    class IDynamicMember {
    public:
        virtual ~IDynamicMember() = default;
        virtual Platform::Bounds _pBounds() const = 0;
        virtual bool _pIsVisible() const = 0;
        virtual void _pIsVisible(bool value) = 0;
        virtual bool _pWasVisible() const = 0;
        virtual void _pWasVisible(bool value) = 0;
        virtual void RegisterCullingMember() = 0;
        virtual void UnRegisterCullingMember() = 0;
        virtual void OnVisible() = 0;
        virtual void OnInvisible() = 0;
    };

    // A set: registering twice keeps one entry, removing an absent member does nothing. Members
    // that never unregister stay as handles that read as none once destroyed.
    static void RegisterDynamicCullingMember(IDynamicMember* member);
    static void UnRegisterDynamicCullingMember(IDynamicMember* member);

    // Shared by every manager, in the order found.
    static const std::vector<Platform::Ref<IStaticMember>>& _pStaticMembers() { return Statics()._staticMembers; }
    static const std::vector<Platform::Ref<IDynamicMember>>& _pDynamicMembers() { return Statics()._dynamicMembers; }

    const Platform::CullingGroup* _pGroup() const { return _group.get(); }
    Platform::Camera* _pCamera() const { return _camera.Get(); }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void startInitialising() override;

private:
    struct StaticState {
        std::vector<Platform::Ref<IStaticMember>> _staticMembers;
        std::vector<Platform::Ref<IDynamicMember>> _dynamicMembers;
    };
    static StaticState& Statics();

    void OnStateChanged(const Platform::CullingGroupEvent& event);

    std::unique_ptr<Platform::CullingGroup> _group;
    std::vector<Platform::Plane> _planes;  // kept for the camera's planes; never filled
    Platform::Ref<Platform::Camera> _camera;
};
