#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/json/JsonNode.h"

// Anything that answers a text by key path.
class ILocalisationProvider {
public:
    virtual ~ILocalisationProvider() = default;
    virtual std::optional<std::string> GetString(const std::string& path) = 0;
};

// One subtree of the localisation table. A key path leads to an object with one text per
// language code.
class LocalisationNode : public ILocalisationProvider {
public:
    LocalisationNode() = default;
    explicit LocalisationNode(Platform::JsonRef root) : _localisation(std::move(root)) {}

    int _numChildren() const;
    Platform::JsonRef GetData(const std::string& path) const;
    // None (logged) when there is nothing at `path`.
    std::shared_ptr<LocalisationNode> GetNode(const std::string& path) const;

    // In the facade's current language; the facade is made on first use.
    std::optional<std::string> GetString(const std::string& path) override;
    // None for an empty path or a missing key; "INVALID" when the key has a text in neither
    // `language` nor the default language.
    std::optional<std::string> GetString(const std::string& path, const std::string& language) const;

    Platform::JsonRef _localisation;

protected:
    static std::string postProcessResponse(std::string response);
};
