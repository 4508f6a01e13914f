#pragma once
#include <nlohmann/json.hpp>

#include <functional>

#include "platform/reflection/Registry.h"

namespace Platform {
class Object;

// One writer of registered values as JSON, shared by the save records and the scene files, which
// differ only in the choices below.
namespace ReflectedJson {

using Json = nlohmann::ordered_json;

struct Style {
    bool enumNames = false;       // a named enumerator as its name, else as its number
    bool compactRecords = false;  // records marked compact as arrays of their fields
    Json (*nonFinite)(double) = nullptr;            // none: written as null
    std::function<Json(const Object*)> reference;   // none: written as null
};

Json Write(const TypeInfo& type, const void* value, const Style& style);

// A float's shortest text read back as a double, so the double's shortest text is the same.
double ShortestFloat(float f);

}  // namespace ReflectedJson
}  // namespace Platform
