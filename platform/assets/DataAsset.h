#pragma once
#include "platform/Object.h"

namespace Platform {

// Base of typed data objects: one per file among the resources, found by name, or made empty
// in code (Resources::CreateDataAsset). Subclasses register their fields with the registry.
class DataAsset : public Object {
public:
    DataAsset() = default;
};

}  // namespace Platform
