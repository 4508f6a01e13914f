#pragma once
#include <string>

#include "platform/Callback.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/graphics/Camera.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RichText.h"

namespace VeltoEngine {

// Handles the links of a rich text: subscribers of `_OnHandleLink` get them when there are
// any; otherwise the static override, and without one the system browser for web addresses.
class HyperlinkHandler : public Platform::Component, public Platform::IPointerClickHandler {
public:
    static constexpr const char* LOG_TAG = "[HyperlinkHandler] ";
    using OpenUrlFunction = Platform::Callback<void(const std::string&)>;

    Platform::Ref<Platform::RichText> _tmpro;
    Platform::Ref<Platform::Camera> _uiCameraOverride;
    Platform::Event<const std::string&> _OnHandleLink;

    // For every handler; none puts the browser back.
    static void SetOpenURLFunction(OpenUrlFunction openUrlFunc);
    static const OpenUrlFunction& _sOpenUrlOverride();

    // The rich text on this object, found on first use.
    Platform::RichText* _pTmpro();
    // The override, else the screen facade's UI camera, else none.
    Platform::Camera* _pCamera() const;

    // The link under the click, when there is one, goes to HandleLink.
    void OnPointerClick(Platform::PointerEventData& data) override;
    void HandleLink(const std::string& link);
    void DefaultHandleLink(const std::string& link);

protected:
    virtual void OnHandleLink(const std::string& link) { DefaultHandleLink(link); }
};

}  // namespace VeltoEngine
