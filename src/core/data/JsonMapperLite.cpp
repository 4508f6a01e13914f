/*
 * Turns a token stream into a tree of JSON nodes by recursive descent. ToObject reads the
 * outermost token and hands over to ParseObject or parseArray, which call each other for nested
 * values and consume tokens up to their own closing one, so the caller resumes right after it.
 * They share the static _loadedAnything flag, which ToObject clears at the start and tests at the
 * end to decide whether the tree is returned.
 */
#include "core/data/JsonMapperLite.h"

#include <fmt/format.h>

#include <string>

#include "platform/Log.h"
#include "platform/Reset.h"

using Platform::JsonNode;
using Platform::JsonReader;
using Platform::JsonRef;
using Platform::JsonToken;
using Platform::Log;

bool JsonMapperLite::DO_DEBUG = false;
bool JsonMapperLite::_loadedAnything = false;

namespace {
// Runs during static initialisation and hands the registry a callback that puts both statics back
// to their starting values; the bool only gives that call somewhere to run.
const bool registered = Platform::ResetRegistry::Add([] {
    JsonMapperLite::DO_DEBUG = false;
    JsonMapperLite::_loadedAnything = false;
});

void Debug(std::string_view text) {
    if (JsonMapperLite::DO_DEBUG) Log::Info(text);
}

// Logged only when asked for, so the value text is not built otherwise.
template <class T>
void DebugValue(const char* what, const T& value) {
    if (JsonMapperLite::DO_DEBUG) Log::Info(fmt::format("JsonMapperLite: {} found [{}]", what, value));
}

// A scalar token as a node, or nothing for the other kinds.
JsonRef ScalarNode(const JsonReader& reader, bool inArray) {
    // `inArray` changes only the log wording. Both parsers call this for the five scalar kinds
    // alone and handle null themselves.
    switch (reader.Token()) {
        case JsonToken::Int:
            DebugValue(inArray ? "Array int" : "Int", reader.IntValue());
            return JsonNode::Make(reader.IntValue());
        case JsonToken::Long:
            DebugValue(inArray ? "Array long" : "Long", reader.LongValue());
            return JsonNode::Make(reader.LongValue());
        case JsonToken::Double:
            DebugValue(inArray ? "Array double" : "Double", reader.DoubleValue());
            return JsonNode::Make(reader.DoubleValue());
        case JsonToken::String:
            DebugValue(inArray ? "Array string" : "String", reader.StringValue());
            return JsonNode::Make(reader.StringValue());
        case JsonToken::Boolean:
            DebugValue(inArray ? "Array bool" : "Boolean", reader.BoolValue());
            return JsonNode::Make(reader.BoolValue());
        default: return nullptr;
    }
}
}  // namespace

JsonRef JsonMapperLite::ToObject(JsonReader& reader) { return ToObject(reader, "[JsonMapperLite] ToObject: "); }

JsonRef JsonMapperLite::ToObject(JsonReader& reader, std::string_view errorPrefix) {
    (void)registered;
    // The flag is static, so what an earlier call left must be cleared before it can speak for
    // this text.
    _loadedAnything = false;
    JsonRef result;
    while (reader.Read()) {
        switch (reader.Token()) {
            case JsonToken::ObjectStart:
                Debug("JsonMapperLite: Json checked and started with a Object.");
                result = ParseObject(reader, false);
                break;
            case JsonToken::ArrayStart:
                Debug("JsonMapperLite: Json checked and started with a Array.");
                parseArray(reader, result);
                break;
            case JsonToken::ObjectEnd: break;
            // A bare scalar or null at the top level ends here, so the text 5 gives nothing even
            // though it is valid JSON.
            default: Log::Error("Unexpected Token when reading JSONData"); return nullptr;
        }
    }
    // A rejected text ends the token stream early; what was built from it is dropped.
    if (reader.HasError()) {
        Log::Error(std::string(errorPrefix) + reader.Error().ToString());
        return nullptr;
    }
    // Only ParseObject sets the flag, so {} and [1,2] both give nothing, while {"a":{}} and
    // [{"a":1}] return their tree.
    return _loadedAnything ? result : nullptr;
}

JsonRef JsonMapperLite::ParseObject(JsonReader& reader, bool /*isRoot*/) {
    Debug("JsonMapperLite: Object Started");
    JsonRef node = JsonNode::Make();
    // Holds the latest property name until its value arrives. Each recursive call has its own, so
    // a nested object cannot overwrite the name its parent still needs.
    std::string name;
    while (reader.Read()) {
        JsonToken token = reader.Token();
        switch (token) {
            case JsonToken::PropertyName:
                name = reader.StringValue();
                if (DO_DEBUG) Log::Info("JsonMapperLite: Property name found [" + name + "]");
                break;
            case JsonToken::ObjectStart:
                node->Set(name, ParseObject(reader, false));
                _loadedAnything = true;
                break;
            case JsonToken::ArrayStart: {
                _loadedAnything = true;
                JsonRef array;
                parseArray(reader, array);
                node->Set(name, array);
                break;
            }
            case JsonToken::Int:
            case JsonToken::Long:
            case JsonToken::Double:
            case JsonToken::String:
            case JsonToken::Boolean:
                node->Set(name, ScalarNode(reader, false));
                _loadedAnything = true;
                break;
            case JsonToken::Null:
                Debug("JsonMapperLite: String found [Null]");
                // A later lookup cannot tell this from a real string "Null" in the text.
                node->Set(name, JsonNode::Make("Null"));
                _loadedAnything = true;
                break;
            case JsonToken::ObjectEnd: Debug("JsonMapperLite: Object Ended"); return node;
            default: Log::Warning(std::string("Unhandled Token: ") + Platform::JsonTokenName(token)); break;
        }
    }
    // Reached only when tokens run out before the closing brace; ToObject drops this partial node
    // if the reader reports an error.
    return node;
}

void JsonMapperLite::parseArray(JsonReader& reader, JsonRef& arrayRoot) {
    Debug("JsonMapperLite: Array Started");
    if (!arrayRoot) arrayRoot = JsonNode::Make();
    // A node passed in is reused: it loses its old elements if it is already an array and is
    // turned into one otherwise.
    if (arrayRoot->IsArray()) arrayRoot->Clear();
    else arrayRoot->SetArray();
    while (reader.Read()) {
        switch (reader.Token()) {
            case JsonToken::ObjectStart:
                Debug("JsonMapperLite: Array Object Started");
                arrayRoot->Add(ParseObject(reader, false));
                break;
            case JsonToken::ArrayStart: {
                JsonRef inner;
                parseArray(reader, inner);
                arrayRoot->Add(inner);
                break;
            }
            case JsonToken::Int:
            case JsonToken::Long:
            case JsonToken::Double:
            case JsonToken::String:
            case JsonToken::Boolean: arrayRoot->Add(ScalarNode(reader, true)); break;
            case JsonToken::ArrayEnd: Debug("JsonMapperLite: Array Ended"); return;
            // Null lands here and does not hold its place, so [1,null,2] becomes two elements with
            // 2 at index 1.
            default: break;
        }
    }
}
