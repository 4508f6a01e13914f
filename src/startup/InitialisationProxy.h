#pragma once
#include <string>

#include "core/seams/InitialisationTarget.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/reflection/Registry.h"
#include "startup/InitialisationObject.h"

// A start-up job that runs another component of its object, one that already has a base of
// its own, through the ITarget interface.
class InitialisationProxy : public InitialisationObject {
    PLATFORM_REFLECT(InitialisationProxy, InitialisationObject, f.Field("_targetScript", &Self::_targetScript));

public:
    using ITarget = IInitialisationTarget;
    static constexpr const char* LOG_TAG = "[InitialisationProxy] ";

    // Set in the editor: a component on the same object.
    Platform::Ref<Platform::Component> _targetScript;

    // Some proxy on the script's object runs it.
    static bool IsProxied(const Platform::Component* script);

    ITarget* _pTarget() const { return _target.Get(); }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void startInitialising() override;
    InitialisationState updateInitialisation() override;

private:
    // Read as none once the target is destroyed: the components of one object go together.
    Platform::Ref<ITarget> _target;
};
