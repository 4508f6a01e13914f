#pragma once
#include <string>

#include "platform/Object.h"

namespace Platform {

// Base of typed data objects: one per file among the resources, found by name, or made empty
// in code (Resources::CreateDataAsset). Subclasses register their fields with the registry.
class DataAsset : public Object {
public:
    DataAsset() = default;

    // Called once its fields are read from a file: false refuses the file, with `error` naming
    // the field at fault. Checks what the registry cannot see, such as names that must match.
    virtual bool Validate(std::string& error) {
        (void)error;
        return true;
    }

    // After the resources filled it from its file (the path, for messages).
    virtual void OnLoaded(const std::string& file) { (void)file; }
};

}  // namespace Platform
