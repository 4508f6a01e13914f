#pragma once
#include "platform/Object.h"
#include "platform/reflection/Registry.h"
#include "ui/screens/ScreenBase.h"

// One entry of the screen loader's list: a screen template and whether to show it once loaded.
class ScreenLoaderInfo {
    PLATFORM_REFLECT(ScreenLoaderInfo, void, f.Field("screenBase", &Self::screenBase);
                     f.Field("immediatelyShowOnLoad", &Self::immediatelyShowOnLoad));

public:
    ScreenLoaderInfo() = default;
    explicit ScreenLoaderInfo(ScreenBase* screen) : screenBase(screen) {}

    Platform::Ref<ScreenBase> screenBase;
    bool immediatelyShowOnLoad = false;
};
