/*
 * Holds the settings of the readout and the two objects built from them at creation. The public
 * fields are exposed by name through reflection, and the display type decides which of them
 * matter: the `_gui` fields for the immediate label, or one of the three text references for the
 * rest. The tracker and skin are private and owned by the component, with read-only access for
 * others.
 */
#pragma once
#include <array>
#include <memory>
#include <string>

#include "diagnostics/FrameRateTracker.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/gui/GuiStyle.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/reflection/Registry.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "platform/ui/WorldText.h"

// A frames-per-second readout: an immediate-mode label over the screen, or the text of a UI or
// world label. The game shows or hides it by activating its object.
class DebugFPSDisplay : public Platform::Component {
    // Each string is the name its field is known by in the reflection data, so renaming one
    // affects whatever refers to it by name. The tracker and skin are left out because OnCreate
    // rebuilds them from these fields.
    PLATFORM_REFLECT(DebugFPSDisplay, Platform::Component,
                     f.Field("_measurePeriod", &Self::_measurePeriod);
                     f.Field("_decimalPlaces", &Self::_decimalPlaces);
                     f.Field("_displayType", &Self::_displayType);
                     f.Field("_guiTextPos", &Self::_guiTextPos);
                     f.Field("_guiTextPosAdjustNorm", &Self::_guiTextPosAdjustNorm);
                     f.Field("_guiFontSize", &Self::_guiFontSize);
                     f.Field("_guiTextColour", &Self::_guiTextColour);
                     f.Field("_quorinUIText", &Self::_quorinUIText);
                     f.Field("_richText3D", &Self::_richText3D);
                     f.Field("_richTextUi", &Self::_richTextUi));

public:
    // NULL_ shows nothing, though the rate is still measured. UITEXT, TEXT_3D and TEXT_UI each
    // write to their own reference below.
    enum class EDisplayType { NULL_ = 0, IMMEDIATE_GUI = 1, UITEXT = 2, TEXT_3D = 3, TEXT_UI = 4 };

    static constexpr float FPS_MEASURE_PERIOD_DEFAULT = VeltoEngine::FrameRateTracker::MEASURE_PERIOD_DEFAULT;
    static constexpr int FPS_DECIMAL_PLACES_DEFAULT = 0;
    static constexpr Platform::TextAnchor FPS_GUI_TEXT_POS_DEFAULT = Platform::TextAnchor::UpperCenter;
    static constexpr int FPS_GUI_FONT_SIZE_DEFAULT = 40;
    static constexpr Platform::Color FPS_GUI_TEXT_COLOUR_DEFAULT = Platform::Color::White();

    // The anchor point of each text anchor, in screen fractions from the top left.
    static const std::array<Platform::Vector2, 9> _sGuiTextPosNorm;

    // Handed to the tracker in OnCreate, so set it before then.
    float _measurePeriod = FPS_MEASURE_PERIOD_DEFAULT;
    // Read each time the text is formatted, so changes show at once; negative values count as 0.
    int _decimalPlaces = FPS_DECIMAL_PLACES_DEFAULT;
    EDisplayType _displayType = EDisplayType::IMMEDIATE_GUI;
    Platform::TextAnchor _guiTextPos = FPS_GUI_TEXT_POS_DEFAULT;
    // Added to the anchor point, with y growing downwards: (0, 0.1) lowers the label by a tenth of
    // the screen height.
    Platform::Vector2 _guiTextPosAdjustNorm;  // screen fractions
    int _guiFontSize = FPS_GUI_FONT_SIZE_DEFAULT;
    Platform::Color _guiTextColour = FPS_GUI_TEXT_COLOUR_DEFAULT;
    // Only the reference matching `_displayType` is written to; the other two may stay unset.
    Platform::Ref<Platform::Text> _quorinUIText;
    Platform::Ref<Platform::WorldText> _richText3D;
    Platform::Ref<Platform::RichText> _richTextUi;

    // The reading with `_decimalPlaces` decimals.
    std::string _pCurrentFpsString() const;
    // Null until OnCreate has run. The component keeps ownership of the tracker.
    const VeltoEngine::FrameRateTracker* _pFrameRateTracker() const { return _frameRateTracker.get(); }
    const std::shared_ptr<Platform::GuiSkin>& _pGuiSkin() const { return _guiSkin; }

protected:
    void OnCreate() override;
    void OnLateFrame() override;
    void OnGui() override;

private:
    std::unique_ptr<VeltoEngine::FrameRateTracker> _frameRateTracker;
    // Shared ownership lets the GUI hold the skin while it is the current one.
    std::shared_ptr<Platform::GuiSkin> _guiSkin;
};
