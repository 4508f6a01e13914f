#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/Object.h"
#include "platform/math/Vector3.h"

namespace Platform {

class Camera;

struct BoundingSphere {
    Vector3 position;
    float radius = 0;
};

struct CullingGroupEvent {
    int index = 0;
    bool isVisible = false;
    bool wasVisible = false;
    bool hasBecomeVisible = false;
    bool hasBecomeInvisible = false;
};

// Spheres tested against a target camera's view once a frame, where the frame renders (just
// before the GUI pass). Every sphere starts invisible; each change of a sphere's visibility is
// reported to the state-change callback, in index order. A disposed group, or one whose camera
// is destroyed or disabled, reports nothing.
class CullingGroup {
public:
    using StateChanged = std::function<void(const CullingGroupEvent&)>;

    CullingGroup();
    ~CullingGroup();
    CullingGroup(const CullingGroup&) = delete;
    CullingGroup& operator=(const CullingGroup&) = delete;

    Camera* TargetCamera() const;
    void SetTargetCamera(Camera* camera);

    // Spheres past the count are not tested.
    void SetBoundingSpheres(std::vector<BoundingSphere> spheres);
    const std::vector<BoundingSphere>& BoundingSpheres() const;
    void SetBoundingSphereCount(int count);
    int BoundingSphereCount() const;

    void SetStateChangedCallback(StateChanged callback);
    bool IsVisible(int index) const;

    // Stops all reports; a callback may dispose its own group.
    void Dispose();
    bool IsDisposed() const;

    struct State {
        Ref<Camera> camera;
        std::vector<BoundingSphere> spheres;
        std::vector<bool> visible;
        int count = 0;
        StateChanged onStateChanged;
        bool disposed = false;
    };

private:
    std::shared_ptr<State> state_;
};

}  // namespace Platform
