#pragma once
#include <string>

#include "platform/reflection/Registry.h"
#include "startup/InitialisationObject.h"

// A start-up job for web builds that finishes at once: reading the hosting page's boot
// parameters is not part of this system, so its texts are kept but never read.
class WebGLBootParams : public InitialisationObject {
    PLATFORM_REFLECT(WebGLBootParams, InitialisationObject, f.Field("_editorBootParams", &Self::_editorBootParams));

public:
    static constexpr const char* LOG_TAG = "[WebGLBootParams] ";
    static constexpr const char* DEFAULT_JAVASCRIPT_GET_BOOT_PARAMS = "GetBootParams";
    static constexpr const char* DEFAULT_EDITOR_BOOT_PARAMS = "lang=EN";

    std::string _editorBootParams = DEFAULT_EDITOR_BOOT_PARAMS;

protected:
    void OnCreate() override;
    void startInitialising() override;
};
