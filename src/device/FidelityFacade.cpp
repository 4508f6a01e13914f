/*
 * Turns the device's score into quality, frame-rate and camera settings. The start call runs
 * DoInit to its end between two state changes, so the job is finished when it returns. DoInit
 * stores the score first, because the low-fidelity test, which ApplyCameraSettings also uses,
 * reads it.
 */
#include "device/FidelityFacade.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/Log.h"
#include "platform/device/Device.h"
#include "platform/graphics/Camera.h"

void FidelityFacade::ApplyCameraSettings(Platform::Camera* camera) const {
    // A camera passed in before scoring normally counts as low fidelity and gets the configured
    // clip distance; nothing here puts the old one back later.
    if (!Platform::IsAlive(camera) || !_pIsLowFidelity() || _lowFidelityCameraFarClip <= 0) return;
    camera->SetFarClipPlane(_lowFidelityCameraFarClip);
}

void FidelityFacade::OnStartInitialising() {
    _initState = InitialisationState::INITIALISING;
    DoInit();
    _initState = InitialisationState::FINISHED;
}

void FidelityFacade::DoInit() {
    using Platform::QualitySettings;
    _deviceAnalyser.CalculateScores();
    // Dropping the fraction; an absurd reading must not overflow the whole number.
    const float overall = _deviceAnalyser._pOverallScore();
    // The int maximum rounds up to 2147483648 as a float, so the test has to be "at least" to
    // catch every reading too large for the cast.
    _deviceScore = overall >= static_cast<float>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                                   : static_cast<int>(overall);
    Platform::Log::Info(std::string(LOG_TAG) + "Device score: " + std::to_string(_deviceScore), this);

    // Must follow the store above, since the initial -1 is below the default threshold. A mean of
    // 666.7 is stored as 666, which is low against 750.
    const bool lowFidelity = _pIsLowFidelity();
    if (lowFidelity && !_lowFidelityQuality.empty()) {
        const std::vector<std::string>& names = QualitySettings::Names();
        // The position of the name in the list is used as the level number.
        const auto found = std::find(names.begin(), names.end(), _lowFidelityQuality);
        if (found == names.end()) {
            // An unknown name leaves the level as it is, and the frame rate and vertical sync
            // below are still set.
            Platform::Log::Error(std::string(LOG_TAG) + "Failed to find quality settings: " + _lowFidelityQuality, this);
        } else if (const int level = static_cast<int>(found - names.begin()); level != QualitySettings::GetQualityLevel()) {
            if (_isApplyFullLoFiQualitySettings) {
                Platform::Log::Warning(std::string(LOG_TAG) + "Changing quality to '" + _lowFidelityQuality +
                                           "', including expensive changes",
                                       this);
            } else {
                Platform::Log::Info(std::string(LOG_TAG) + "Changing quality to '" + _lowFidelityQuality + "'", this);
            }
            QualitySettings::SetQualityLevel(level, _isApplyFullLoFiQualitySettings);
        }
    }

    QualitySettings::SetTargetFrameRate(_targetFrameRate);
    // Other devices keep the vertical sync count they have.
    if (lowFidelity) QualitySettings::SetVSyncCount(0);
    Platform::Log::Info(std::string(LOG_TAG) + "Target frame rate: " + std::to_string(QualitySettings::TargetFrameRate()),
                        this);
}
