#pragma once
#include <string>

#include "platform/reflection/Registry.h"

namespace VeltoEngine::Detail {

// The one place type names come from: the field registry, which falls back to the C++ name
// for a type that is not registered.
template <class T>
std::string ShortTypeName() {
    return Platform::Registry::TypeOf<T>().Name();
}

// Namespace and type joined by "::", as in "VeltoEngine::GlobalDownloadQueue".
template <class T>
std::string FullTypeName() {
    return Platform::Registry::TypeOf<T>().FullName();
}

}  // namespace VeltoEngine::Detail
