#pragma once
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/reflection/Registry.h"
#include "ui/screens/ScreenLoader.h"

// Scene data only: points at a screen loader and does nothing with it.
class ScreenDownloader : public Platform::Component {
    PLATFORM_REFLECT(ScreenDownloader, Platform::Component, f.Field("_loader", &Self::_loader));

public:
    static constexpr const char* LOG_TAG = "[ScreenDownloader] ";

    Platform::Ref<ScreenLoader> _loader;
};
