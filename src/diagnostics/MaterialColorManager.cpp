/*
 * Opens the hue panels and applies a chosen hue to a material. The static show methods go through
 * the singleton and fade in one layer each. On the modifier, slider changes and the default colour
 * both end in SetHueFrac, which writes the material; the slider is listened to only while the
 * component is enabled.
 */
#include "diagnostics/MaterialColorManager.h"

#include <fmt/format.h>

#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/reflection/Registry.h"

// The last three fields are inherited from the singleton base rather than declared in this class.
PLATFORM_REGISTER(MaterialColorManager, Platform::Component, f.Field("_playerColorLayer", &Self::_playerColorLayer);
                  f.Field("_zombieColorLayer", &Self::_zombieColorLayer);
                  f.Field("_helperColorLayer", &Self::_helperColorLayer);
                  f.Field("_dontDestroyOnLoad", &Self::_dontDestroyOnLoad);
                  f.Field("_isAutoInitialise", &Self::_isAutoInitialise);
                  f.Field("_allowBeingDestroyed", &Self::_allowBeingDestroyed));
PLATFORM_REGISTER(MaterialColorModifier, Platform::Component, f.Field("_material", &Self::_material);
                  f.Field("_defaultColor", &Self::_defaultColor);
                  f.Field("slider", &Self::slider);
                  f.Method("SetDefaultHUE", &Self::SetDefaultHUE));

namespace {
constexpr float kFadeDuration = 1.0f;
}

// The layer comes as a pointer to member because callers have no instance yet; it is resolved once
// the singleton is found. Without a manager or an assigned fader, nothing happens.
void MaterialColorManager::Show(Platform::Ref<HueFader> MaterialColorManager::*layer) {
    MaterialColorManager* manager = _pInstance();
    if (manager == nullptr) return;
    if (HueFader* fader = (manager->*layer).Get()) fader->Fade(1.0f, kFadeDuration, true);
}

void MaterialColorManager::ShowPlayerColorChanger() { Show(&MaterialColorManager::_playerColorLayer); }
void MaterialColorManager::ShowZombieColorChanger() { Show(&MaterialColorManager::_zombieColorLayer); }
void MaterialColorManager::ShowHelperColorChanger() { Show(&MaterialColorManager::_helperColorLayer); }

void MaterialColorManager::ShowAllColorChangeLayers() {
    ShowPlayerColorChanger();
    ShowZombieColorChanger();
    ShowHelperColorChanger();
}

void MaterialColorModifier::SetHueFrac(float value) {
    Platform::Material* material = _material.Get();
    if (material == nullptr) return;
    material->SetColor(Platform::Color::HSVToRGB(value, 1.0f, 1.0f));
    // The dim colour is optional, so shaders without the property get only the main one. A hue of
    // 0 gives (1, 0, 0) and (0.5, 0, 0).
    if (material->HasProperty(DIM_COLOR)) material->SetColor(DIM_COLOR, Platform::Color::HSVToRGB(value, 1.0f, 0.5f));
}

// Only the hue of the default survives: a dark green (0, 0.5, 0) has hue 1/3 and tints the
// material full green (0, 1, 0). The material is set directly, so this works without a slider or
// while the listener is removed.
void MaterialColorModifier::SetDefaultHUE() {
    float h = 0.0f, s = 0.0f, v = 0.0f;
    Platform::Color::RGBToHSV(_defaultColor, h, s, v);
    SetHueFrac(h);
    if (Platform::Slider* sl = slider.Get()) sl->SetValue(h);
}

void MaterialColorModifier::OnPointerDown(Platform::PointerEventData& eventData) {
    const Platform::SceneObject* under = eventData.pointerCurrentRaycast;
    Platform::Log::Info(fmt::format("Mouse Down: {} {}", under != nullptr ? under->Name() : std::string(),
                                    eventData.position.y));
}

void MaterialColorModifier::OnSliderValueChanged(float) {
    // Reads the slider itself and ignores the value passed with the event.
    if (Platform::Slider* sl = slider.Get()) SetHueFrac(sl->Value());
}

void MaterialColorModifier::OnEnable() {
    Component::OnEnable();
    if (Platform::Slider* sl = slider.Get()) sl->OnValueChanged().Add({this, &MaterialColorModifier::OnSliderValueChanged});
}

void MaterialColorModifier::OnDisable() {
    // Must name the same object and method as the Add in OnEnable, or the listener would stay and
    // be added again on the next enable.
    if (Platform::Slider* sl = slider.Get()) sl->OnValueChanged().Remove({this, &MaterialColorModifier::OnSliderValueChanged});
    Component::OnDisable();
}
