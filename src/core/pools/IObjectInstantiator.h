#pragma once

namespace Platform {
class Object;
}

namespace VeltoEngine {

// The common face of a pool of template copies and of a plain instantiator.
class IObjectInstantiator {
public:
    virtual ~IObjectInstantiator() = default;
    // None when nothing could be made or handed out.
    virtual Platform::Object* CreateInstance() = 0;
    virtual void DestroyInstance(Platform::Object* inst) = 0;
    // True when CreateInstance may hand back an instance that is still in use.
    virtual bool _pCanReuseInstances() const = 0;
};

}  // namespace VeltoEngine
