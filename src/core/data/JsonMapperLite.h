#pragma once
#include <string_view>

#include "platform/json/JsonNode.h"
#include "platform/json/JsonReader.h"

// Builds a JSON tree from the reader's tokens. A null member becomes the string "Null", a null
// inside an array leaves no element, and a text that stores no object member gives nothing.
class JsonMapperLite {
public:
    JsonMapperLite() = default;

    // Logs every token handled.
    static bool DO_DEBUG;
    // Set whenever a member is stored into an object node during the current ToObject.
    static bool _loadedAnything;

    // The root node, or nothing. A text the reader rejects is logged under "[JsonMapperLite] ".
    static Platform::JsonRef ToObject(Platform::JsonReader& reader);
    // The same, logging a rejected text after `errorPrefix` (callers that load under their own tag).
    static Platform::JsonRef ToObject(Platform::JsonReader& reader, std::string_view errorPrefix);

    // Reads up to and including the end of an object whose start has just been read.
    static Platform::JsonRef ParseObject(Platform::JsonReader& reader, bool isRoot);
    // Reads the elements of an array whose start has just been read into `arrayRoot`, made
    // when empty.
    static void parseArray(Platform::JsonReader& reader, Platform::JsonRef& arrayRoot);
};
