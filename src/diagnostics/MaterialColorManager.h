#pragma once
#include "core/seams/VeltoMonoSingleton.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/graphics/Material.h"
#include "platform/math/Color.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Slider.h"
#include "ui/widgets/Faders.h"

// The hue-slider panels for the player's, the zombies' and the helpers' materials. Made from
// its template on first use.
class MaterialColorManager : public VeltoMonoSingleton<MaterialColorManager> {
public:
    Platform::Ref<HueFader> _playerColorLayer;
    Platform::Ref<HueFader> _zombieColorLayer;
    Platform::Ref<HueFader> _helperColorLayer;

    // Fade the panel in over 1 s, interactable.
    static void ShowPlayerColorChanger();
    static void ShowZombieColorChanger();
    static void ShowHelperColorChanger();
    static void ShowAllColorChangeLayers();

private:
    static void Show(Platform::Ref<HueFader> MaterialColorManager::*layer);
};

// Tints a material from a hue slider. The tint changes the shared material itself, so it shows
// on everything that uses it for the rest of the run.
class MaterialColorModifier : public Platform::Component, public Platform::IPointerDownHandler {
public:
    static constexpr const char* DIM_COLOR = "_ColorDim";

    Platform::Ref<Platform::Material> _material;
    Platform::Color _defaultColor = Platform::Color::White();
    Platform::Ref<Platform::Slider> slider;

    // Main colour: the hue at full saturation and value; "_ColorDim", where the shader has it,
    // the same hue at half value.
    void SetHueFrac(float value);
    void sliderCallBack(float value) { SetHueFrac(value); }
    // Applies the default colour's hue and moves the slider to it.
    void SetDefaultHUE();

    void OnPointerDown(Platform::PointerEventData& eventData) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // The slider's listener, one identity on enable and disable.
    void OnSliderValueChanged(float value);
};
