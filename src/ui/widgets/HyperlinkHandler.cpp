/*
 * Turns a click into a link id by testing the rich text against the UI camera, then sends that id
 * down exactly one route. Subscribers of the event replace the virtual OnHandleLink, whose default
 * prefers the static override to the browser. The web address check stands only before the
 * browser, so the other routes receive the id as written.
 */
#include "ui/widgets/HyperlinkHandler.h"

#include <cstddef>
#include <utility>

#include "core/seams/Facades.h"
#include "platform/Log.h"
#include "platform/Reset.h"
#include "platform/SceneObject.h"
#include "platform/device/Application.h"
#include "platform/reflection/Registry.h"
#include "ui/screens/ScreenFacade.h"

PLATFORM_REGISTER(VeltoEngine::HyperlinkHandler, Platform::Component, f.Field("_tmpro", &Self::_tmpro);
                  f.Field("_uiCameraOverride", &Self::_uiCameraOverride));

namespace VeltoEngine {

namespace {
HyperlinkHandler::OpenUrlFunction& Override() {
    // Built on first use, so the order of static initialisation does not matter. The second static
    // registers the reset a single time, and that reset empties the function again.
    static HyperlinkHandler::OpenUrlFunction fn;
    static const bool registered = Platform::ResetRegistry::Add([] { fn = nullptr; });
    (void)registered;
    return fn;
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// Only web addresses go to the browser: link text comes with content, and other schemes
// (files, intents, custom handlers) could start anything on the device.
bool IsWebAddress(const std::string& link) {
    return StartsWithNoCase(link, "http://") || StartsWithNoCase(link, "https://");
}
}  // namespace

void HyperlinkHandler::SetOpenURLFunction(OpenUrlFunction openUrlFunc) { Override() = std::move(openUrlFunc); }

const HyperlinkHandler::OpenUrlFunction& HyperlinkHandler::_sOpenUrlOverride() { return Override(); }

Platform::RichText* HyperlinkHandler::_pTmpro() {
    // When nothing is found the reference stays empty, and the next call searches again.
    if (!_tmpro) _tmpro.Reset(GetComponent<Platform::RichText>());
    return _tmpro.Get();
}

Platform::Camera* HyperlinkHandler::_pCamera() const {
    if (Platform::Camera* camera = _uiCameraOverride.Get()) return camera;
    if (const ScreenFacade* facade = Facades<ScreenFacade>::Instance()) return facade->_pMainUICamera();
    return nullptr;
}

void HyperlinkHandler::OnPointerClick(Platform::PointerEventData& data) {
    const Platform::RichText* text = _pTmpro();
    if (text == nullptr) return;
    const int index = text->FindIntersectingLink(data.position, _pCamera());
    // Negative means no link was hit; it must be caught before the cast, which would turn it into
    // a huge index.
    if (index < 0) return;
    HandleLink(text->Links()[static_cast<std::size_t>(index)].id);
}

void HyperlinkHandler::HandleLink(const std::string& link) {
    Platform::Log::Info(std::string(LOG_TAG) + "HandleLink: " + link, this);
    // One subscriber is enough to keep OnHandleLink, and so the override and the browser, from
    // running.
    if (!_OnHandleLink.Empty()) {
        _OnHandleLink.Raise(link);
        return;
    }
    OnHandleLink(link);
}

void HyperlinkHandler::DefaultHandleLink(const std::string& link) {
    if (const OpenUrlFunction& fn = Override()) {
        fn(link);
        return;
    }
    if (!IsWebAddress(link)) {
        Platform::Log::Warning(std::string(LOG_TAG) + "DefaultHandleLink: Refused: " + link, this);
        return;
    }
    Platform::Application::OpenURL(link);
}

}  // namespace VeltoEngine
