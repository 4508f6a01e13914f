#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/reflection/Registry.h"

namespace Platform {
class RichText;
class Text;
}  // namespace Platform

// Sets its label's text from a localisation key, and again whenever the language changes.
// It works with the rich-text component of its object when there is one, else the plain text.
class VeltoKaloLocalize : public Platform::Component {
    PLATFORM_REFLECT(VeltoKaloLocalize, Platform::Component, f.Field("key", &VeltoKaloLocalize::key));

    std::string key;

    // The text of the label in use; empty without one.
    std::string _pUIText();
    void _pUIText(const std::string& value);

    // The key's text in the current language, or the key itself when it has none.
    void SetTextFromKey();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Platform::Text* Label();
    void OnTextRefresh();

    Platform::Ref<Platform::RichText> _richText;
    Platform::Ref<Platform::Text> _uiText;
    bool _isUsingPlainText = false;
};
