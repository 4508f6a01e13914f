/*
 * Keeps a text label showing the localised text of its key. On enabling while the application
 * plays, the component sets the text once and subscribes to the facade's refresh event, so a later
 * refresh repeats the lookup until it is disabled. Label() finds and caches the component that
 * receives the text.
 */
#include "ui/localisation/VeltoKaloLocalize.h"

#include "platform/Runtime.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "ui/localisation/LocalisationFacade.h"

namespace {
bool IsApplicationRunning() {
    const Platform::Runtime* rt = Platform::Runtime::Current();
    return rt != nullptr && rt->IsPlaying();
}
}  // namespace

Platform::Text* VeltoKaloLocalize::Label() {
    if (!_isUsingPlainText) {
        if (!_richText) _richText.Reset(GetComponent<Platform::RichText>());
        if (Platform::RichText* rich = _richText.Get()) return rich;
    }
    if (!_uiText) {
        _uiText.Reset(GetComponent<Platform::Text>());
        // Once the plain text is taken, a rich text added later is not looked for.
        if (_uiText) _isUsingPlainText = true;
    }
    return _uiText.Get();
}

std::string VeltoKaloLocalize::_pUIText() {
    Platform::Text* label = Label();
    return label ? label->GetText() : std::string();
}

void VeltoKaloLocalize::_pUIText(const std::string& value) {
    if (Platform::Text* label = Label()) label->SetText(value);
}

void VeltoKaloLocalize::SetTextFromKey() {
    // Without a key the label keeps whatever text it already has.
    if (key.empty()) return;
    const std::optional<std::string> text = LocalisationFacade::Instance().GetString(key);
    // An empty text counts as missing too, so the key shows instead of a blank label.
    if (!text || text->empty()) {
        _pUIText(key);
        return;
    }
    if (*text != _pUIText()) _pUIText(*text);
}

void VeltoKaloLocalize::OnEnable() {
    Component::OnEnable();
    if (!IsApplicationRunning()) return;
    SetTextFromKey();
    LocalisationFacade::_pOnTextRefresh().Add({this, &VeltoKaloLocalize::OnTextRefresh});
}

void VeltoKaloLocalize::OnDisable() {
    Component::OnDisable();
    if (!IsApplicationRunning()) return;
    // The handler is matched by the same object and method pair that OnEnable added, so the two
    // must stay identical.
    LocalisationFacade::_pOnTextRefresh().Remove({this, &VeltoKaloLocalize::OnTextRefresh});
}

void VeltoKaloLocalize::OnTextRefresh() { SetTextFromKey(); }
