#pragma once
#include <vector>

#include "game/world/IWorldResetMember.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/reflection/Registry.h"

// Streams the landscape and shifts the world back along the track. Here only the members of
// the world reset and its two events; the streaming joins them with its own issue.
class WorldManager : public Platform::Component {
    PLATFORM_REFLECT(WorldManager, Platform::Component, );

    static constexpr const char* DEBUG_LOG_PREFIX = "[WorldManager] ";

    static Platform::Event<>& _OnWorldResetBegin();
    static Platform::Event<>& _OnWorldResetEnd();

    // Adds a member unless it is already listed.
    static void RegisterWorldResetMember(IWorldResetMember* member);
    // Removes it when listed.
    static void UnRegisterWorldResetMember(IWorldResetMember* member);
    static const std::vector<IWorldResetMember*>& _pWorldResetMembers();
};
