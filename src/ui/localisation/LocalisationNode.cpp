/*
 * Finds JSON data by path and turns an entry into text, asking the facade for the current
 * language, the default language and the debug switch.
 */
#include "ui/localisation/LocalisationNode.h"

#include "core/data/JsonExtensions.h"
#include "ui/localisation/LocalisationFacade.h"

int LocalisationNode::_numChildren() const { return _localisation ? static_cast<int>(_localisation->Count()) : 0; }

Platform::JsonRef LocalisationNode::GetData(const std::string& path) const {
    return _localisation ? Extensions::JsonAtPath(_localisation, path) : nullptr;
}

std::shared_ptr<LocalisationNode> LocalisationNode::GetNode(const std::string& path) const {
    Platform::JsonRef data = GetData(path);
    if (!data) {
        LocalisationFacade::Log("The localisation node at [" + path + "] has no localisation data");
        return nullptr;
    }
    return std::make_shared<LocalisationNode>(std::move(data));
}

std::optional<std::string> LocalisationNode::GetString(const std::string& path) {
    // Instance makes the facade if there is none, so a first lookup can load the table.
    return GetString(path, LocalisationFacade::Instance()._language());
}

std::optional<std::string> LocalisationNode::GetString(const std::string& path, const std::string& language) const {
    if (path.empty()) return std::nullopt;
    Platform::JsonRef node = GetData(path);
    if (!node) return std::nullopt;
    // The requested language is tried before the default. An entry with neither gives
    // INVALID_STRING, while a missing entry gives nullopt, so callers can tell them apart.
    Platform::JsonRef text = Extensions::TryGet(node, language);
    if (!text) text = Extensions::TryGet(node, LocalisationFacade::_pDefaultLanguage());
    if (!text) return LocalisationFacade::INVALID_STRING;
    return postProcessResponse(text->ToString());
}

std::string LocalisationNode::postProcessResponse(std::string response) {
    // Only texts that were found come through here, so INVALID_STRING stays visible in debug mode.
    return LocalisationFacade::SHOW_DEBUG_STRING ? LocalisationFacade::DEBUG_STRING : response;
}
