#pragma once
#include "platform/Component.h"
#include "platform/reflection/Registry.h"

// A scene component without operations; nothing in the game uses it.
class Behaviour : public Platform::Component {
    PLATFORM_REFLECT(Behaviour, Platform::Component, );

    static constexpr const char* LOG_TAG = "[Behaviour] ";
};
