#pragma once
#include <optional>
#include <string>

#include "platform/Object.h"
#include "platform/json/JsonNode.h"
#include "platform/reflection/TypeInfo.h"
#include "platform/reflection/Value.h"
#include "persistence/DataPath.h"

// Follows a path into live objects through the by-name reflection helpers: names are fields or
// properties, indices elements of arrays and lists. References are followed to their objects.
class DataPathExtensions {
public:
    // None (logged) for an empty path.
    static std::optional<std::string> GetLastElement(const IDataPathReadOnly& dataPath);
    static std::optional<int> GetLastIndex(const IDataPathReadOnly& dataPath);

    // The declared type the path leads to; none where it does not fit.
    static const Platform::TypeInfo* GetType(const IDataPathReadOnly& dataPath, const Platform::TypeInfo* rootType);
    // What the path leads to (a view where the member is a field); none where it does not fit,
    // an index outside the array or list included. An empty path gives the root.
    static Platform::Value GetValue(const IDataPathReadOnly& dataPath, const Platform::Value& rootObject);
    static Platform::Value GetValue(const IDataPathReadOnly& dataPath, Platform::Object& rootObject);
    // Writes at the last element; true when written. Where the path does not fit nothing
    // changes; an empty path has nothing to write (logged).
    static bool SetValue(const IDataPathReadOnly& dataPath, const Platform::Value& rootObject,
                         const Platform::Value& newValue);
    static bool SetValue(const IDataPathReadOnly& dataPath, Platform::Object& rootObject,
                         const Platform::Value& newValue);
};

namespace Extensions {
// A node of a JSON tree by object path: an index step needs an array, a name step an object
// (both logged otherwise). An index outside the array gives none, logged.
Platform::JsonRef TryGet(const Platform::JsonRef& data, const IDataPathReadOnly& path);
Platform::JsonRef TryGet(const Platform::JsonRef& data, const IDataPathReadOnly& path, Platform::JsonType type);
}  // namespace Extensions
