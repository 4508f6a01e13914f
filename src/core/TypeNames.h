#pragma once
#include <string>
#include <typeinfo>

#include "platform/Object.h"

namespace VeltoEngine::Detail {

// The one place type names come from, so they can move to the field registry without
// touching the singleton or the typed slots.
template <class T>
std::string ShortTypeName() {
    return Platform::DemangledTypeName(typeid(T), false);
}

// Namespace and type joined by "::", as in "VeltoEngine::GlobalDownloadQueue".
template <class T>
std::string FullTypeName() {
    return Platform::DemangledTypeName(typeid(T), true);
}

}  // namespace VeltoEngine::Detail
