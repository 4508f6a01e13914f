#pragma once
#include <string>

#include "core/seams/InitialisationState.h"
#include "core/seams/VeltoMonoSingleton.h"
#include "device/DeviceAnalyser.h"
#include "platform/reflection/Registry.h"
#include "startup/InitialisationProxy.h"

namespace Platform {
class Camera;
}

// Scores the device once, as a start-up job run through a proxy, and decides low fidelity:
// then it lowers the quality level and turns vertical sync off. Until the job has run the
// game counts as low fidelity, so only jobs that depend on this one see the final answer.
class FidelityFacade : public VeltoMonoSingleton<FidelityFacade>, public InitialisationProxy::ITarget {
    PLATFORM_REFLECT(FidelityFacade, Platform::Component,
                     f.Field("_lowFidelityThreshold", &Self::_lowFidelityThreshold);
                     f.Field("_lowFidelityQuality", &Self::_lowFidelityQuality);
                     f.Field("_isApplyFullLoFiQualitySettings", &Self::_isApplyFullLoFiQualitySettings);
                     f.Field("_lowFidelityCameraFarClip", &Self::_lowFidelityCameraFarClip);
                     f.Field("_isForceLowFidelity", &Self::_isForceLowFidelity);
                     f.Field("_targetFrameRate", &Self::_targetFrameRate);
                     f.Field("_dontDestroyOnLoad", &Self::_dontDestroyOnLoad);
                     f.Field("_isAutoInitialise", &Self::_isAutoInitialise);
                     f.Field("_allowBeingDestroyed", &Self::_allowBeingDestroyed));

public:
    static constexpr const char* LOG_TAG = "[FidelityFacade] ";
    static constexpr int LOW_FIDELITY_THRESHOLD_DEFAULT = 750;
    static constexpr int TARGET_FRAME_RATE_DEFAULT = 300;

    // Set in the editor.
    int _lowFidelityThreshold = LOW_FIDELITY_THRESHOLD_DEFAULT;
    // A quality level name; empty leaves the level alone.
    std::string _lowFidelityQuality;
    bool _isApplyFullLoFiQualitySettings = false;
    // 0 or less leaves cameras alone.
    float _lowFidelityCameraFarClip = 0;
    bool _isForceLowFidelity = false;
    int _targetFrameRate = TARGET_FRAME_RATE_DEFAULT;

    // True until the device has been scored.
    bool _pIsLowFidelity() const { return _deviceScore < _lowFidelityThreshold || _isForceLowFidelity; }
    // -1 until scored.
    int _pDeviceScore() const { return _deviceScore; }
    const DeviceAnalyser& _pDeviceAnalyser() const { return _deviceAnalyser; }

    void ApplyCameraSettings(Platform::Camera* camera) const;

    // InitialisationProxy::ITarget: the work is done within the start.
    InitialisationState _pInitialisationState() const override { return _initState; }
    void _pInitialisationState(InitialisationState state) override { _initState = state; }
    void OnStartInitialising() override;
    InitialisationState OnUpdateInitialising() override { return _initState; }

protected:
    void DoInit();

private:
    DeviceAnalyser _deviceAnalyser;
    int _deviceScore = -1;
    InitialisationState _initState = InitialisationState::WAITING_TO_START;
};
