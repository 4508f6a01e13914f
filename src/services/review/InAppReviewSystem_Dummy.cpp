/*
 * Plays the review dialog with on-screen buttons, driven by a small state machine.
 * CheckRequestReview only moves the state to OFFER; the GUI provider then calls OnGUI on its
 * passes, where button presses store the answer, move to REVIEW or end the flow. EndReviewFlow is
 * where a begun flow reports its result. Initialize must have run first, since without the
 * provider nothing draws the offer and the flow would stay open. The last answer is kept in the
 * player preferences, apart from the flow state.
 */
#include "services/review/InAppReviewSystem_Dummy.h"

#include "core/debugmenu/VeltoDebugMenu.h"
#include "core/debugmenu/VeltoDebugMenuButton.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/device/Device.h"
#include "platform/gui/Gui.h"
#include "platform/prefs/PlayerPrefs.h"

namespace VeltoEngine::InAppReview {

namespace {
using EReviewResult = InAppReviewFacade::EReviewResult;

void Info(const std::string& text) { Platform::Log::Info(InAppReviewSystem_Dummy::LOG_TAG + text); }
void Error(const std::string& text) { Platform::Log::Error(InAppReviewSystem_Dummy::LOG_TAG + text); }
}  // namespace

// Returns itself so that creation and set-up can be chained in one expression. The back pointer is
// not owning; the system's destructor clears it.
InAppReviewSystem_Dummy::GuiProvider* InAppReviewSystem_Dummy::GuiProvider::Initialize(
    InAppReviewSystem_Dummy* reviewSystem) {
    _reviewSystem = reviewSystem;
    Platform::Runtime::Get().KeepAcrossScenes(GetSceneObject());
    Platform::Gui::Attach();
    return this;
}

void InAppReviewSystem_Dummy::GuiProvider::OnGui() {
    if (_reviewSystem) _reviewSystem->OnGUI();
}

InAppReviewSystem_Dummy::~InAppReviewSystem_Dummy() {
    // The provider outlives scene changes but not the system it draws.
    if (GuiProvider* provider = _guiProvider.Get()) {
        // Cleared before the scene object is destroyed, so a GUI pass that still reaches the
        // provider draws nothing. The runtime may already be gone, hence the check on the next
        // line.
        provider->_reviewSystem = nullptr;
        if (Platform::Runtime* rt = Platform::Runtime::Current()) rt->Destroy(provider->GetSceneObject());
    }
    // Code that has locked the shared handle at this moment can outlast the member, so it has to
    // find null there and not a dangling pointer.
    if (_alive) *_alive = nullptr;
}

void InAppReviewSystem_Dummy::Initialize() {
    Platform::SceneObject* go = Platform::SceneObject::Create("InAppReviewSystem_Dummy.GuiProvider");
    _guiProvider.Reset(go->AddComponent<GuiProvider>()->Initialize(this));
    BindLastOfferResponse();
}

// Creates the stored value once and does nothing on later calls. Each method that uses the value
// calls this first, so reading or resetting the answer also works before Initialize.
void InAppReviewSystem_Dummy::BindLastOfferResponse() {
    if (_lastOfferResponse) return;
    _lastOfferResponse = std::make_unique<PlayerPrefsValue<int>>(
        LAST_OFFER_RESPONSE_KEY,
        [](const std::string& k, const int& def) { return Platform::PlayerPrefs::GetInt(k, def); },
        [](const std::string& k, const int& v) { Platform::PlayerPrefs::SetInt(k, v); },
        static_cast<int>(EOfferResponse::NULL_), false);
}

InAppReviewSystem_Dummy::EOfferResponse InAppReviewSystem_Dummy::_pLastOfferResponse() {
    BindLastOfferResponse();
    return static_cast<EOfferResponse>(_lastOfferResponse->_pValue());
}

void InAppReviewSystem_Dummy::StoreResponse(EOfferResponse response) {
    BindLastOfferResponse();
    _lastOfferResponse->_pValue(static_cast<int>(response));
}

void InAppReviewSystem_Dummy::ResetLastOfferResponse() {
    Info("ResetLastOfferResponse");
    BindLastOfferResponse();
    _lastOfferResponse->Delete();
}

void InAppReviewSystem_Dummy::CheckRequestReview(InAppReviewFacade::DOnReviewResult onResult) {
    Info("CheckBeginReviewFlow");
    // Only NEVER blocks a request. A stored NO or YES does not, so the next request shows the
    // offer again.
    if (_pLastOfferResponse() == EOfferResponse::NEVER) {
        Info("CheckBeginReviewFlow: User responded NEVER");
        if (onResult) onResult(EReviewResult::OK_REVIEW_DENIED);
        return;
    }
    BeginReviewFlow(std::move(onResult));
}

void InAppReviewSystem_Dummy::BeginReviewFlow(InAppReviewFacade::DOnReviewResult onResult) {
    Info("BeginReviewFlow");
    // One flow runs at a time. A second request is answered with an error at once, and the first
    // one keeps its state and its callback.
    if (_reviewFlowState != EReviewFlowState::NULL_) {
        Error("BeginReviewFlow: Already reviewing");
        if (onResult) onResult(EReviewResult::ERROR_REVIEW_SYSTEM);
        return;
    }
    // Held until EndReviewFlow; the caller hears nothing while the offer or the pretend review is
    // on screen.
    _onReviewResult = std::move(onResult);
    _reviewFlowState = EReviewFlowState::OFFER;
}

void InAppReviewSystem_Dummy::EndReviewFlow(EReviewResult result) {
    Info("EndReviewFlow: " + InAppReviewFacade::ToString(result));
    if (_reviewFlowState == EReviewFlowState::NULL_) {
        Error("EndReviewFlow: Not reviewing");
        return;
    }
    // Back to NULL_ before the callback runs; otherwise a callback that asks for another review
    // would be refused as already reviewing.
    _reviewFlowState = EReviewFlowState::NULL_;
    // Taken first: the callback may begin the next flow.
    InAppReviewFacade::DOnReviewResult callback = std::move(_onReviewResult);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly. Doing this
    // after the call would wipe the callback of a flow begun inside it.
    _onReviewResult = nullptr;
    if (callback) callback(result);
}

// On a screen 500 high, height and offset are both 50, giving {0, 50, screenWidth, 100}.
Platform::Rect InAppReviewSystem_Dummy::TitleRect(float screenWidth, float screenHeight) {
    const float height = screenHeight * TITLEBAR_HEIGHT_RELTO_SCREEN;
    const float offset = height * TITLEBAR_OFFSET_RELTO_HEIGHT;
    return {0.0f, offset, screenWidth, height + offset};
}

// Centres the row in both directions, with gaps between the buttons but none at the ends. For 3
// buttons on 1000 by 500: size 200, spacing 40 and height 100 make a row 680 wide, so x is 160, y
// is 200, and the buttons start at 160, 400 and 640.
std::vector<Platform::Rect> InAppReviewSystem_Dummy::ButtonRects(int count, float screenWidth, float screenHeight) {
    const float size = screenWidth * BUTTON_SIZE_RELTO_SCREEN;
    const float spacing = size * BUTTON_SPACING_RELTO_SIZE;
    const float height = screenHeight * BUTTON_SIZE_RELTO_SCREEN;
    const float width = static_cast<float>(count) * size + static_cast<float>(count - 1) * spacing;
    const float x = (screenWidth - width) * 0.5f;
    const float y = (screenHeight - height) * 0.5f;
    std::vector<Platform::Rect> out;
    for (int i = 0; i < count; ++i) out.push_back({x + static_cast<float>(i) * (size + spacing), y, size, height});
    return out;
}

// Draws and handles input in the same pass, as immediate-mode GUIs do: each Button call shows the
// button and tells whether it was pressed. A change of state shows on the next pass, because each
// case returns after its own drawing.
void InAppReviewSystem_Dummy::OnGUI() {
    const auto w = static_cast<float>(Platform::Screen::Width());
    const auto h = static_cast<float>(Platform::Screen::Height());
    switch (_reviewFlowState) {
        case EReviewFlowState::NULL_: return;
        case EReviewFlowState::OFFER: {
            Platform::Gui::Label(TitleRect(w, h), "REVIEW APP?", Platform::Gui::Skin()->GetStyle("Button"));
            const std::vector<Platform::Rect> rects = ButtonRects(3, w, h);
            // The else-if chain accepts one answer per pass. YES sends no result yet; that waits
            // for END in the REVIEW state. NO and NEVER both report a denial and differ only in
            // what is stored.
            if (Platform::Gui::Button(rects[0], "YES")) {
                StoreResponse(EOfferResponse::YES);
                _reviewFlowState = EReviewFlowState::REVIEW;
            } else if (Platform::Gui::Button(rects[1], "NO")) {
                StoreResponse(EOfferResponse::NO);
                EndReviewFlow(EReviewResult::OK_REVIEW_DENIED);
            } else if (Platform::Gui::Button(rects[2], "NEVER")) {
                StoreResponse(EOfferResponse::NEVER);
                EndReviewFlow(EReviewResult::OK_REVIEW_DENIED);
            }
            return;
        }
        case EReviewFlowState::REVIEW: {
            Platform::Gui::Label(TitleRect(w, h), "DUMMY REVIEW", Platform::Gui::Skin()->GetStyle("Button"));
            // Ending the flow may run the caller's callback, so it comes last and no member is
            // read after it.
            if (Platform::Gui::Button(ButtonRects(1, w, h)[0], "END")) EndReviewFlow(EReviewResult::OK_REVIEW_COMPLETE);
            return;
        }
    }
}

std::shared_ptr<VeltoDebugMenu> InAppReviewSystem_Dummy::CreateDebugMenu() {
    // Made on the first call and shared by every page built later; the pages hold only weak
    // references to it.
    if (!_alive) _alive = std::make_shared<InAppReviewSystem_Dummy*>(this);
    // The page may outlive this system: its buttons then do nothing.
    std::weak_ptr<InAppReviewSystem_Dummy*> self = _alive;
    auto page = std::make_shared<VeltoDebugMenu>(DEBUG_MENU_TITLE, false);
    page->AddInfoTextFunction(
        [self] {
            auto s = self.lock();
            return (s && *s) ? "Offer Response: " + ToString((*s)->_pLastOfferResponse()) : std::string();
        },
        true);
    page->AddButton(std::make_shared<VeltoDebugMenuButton>(*page, std::string("Reset Offer Response"), [self] {
        if (auto s = self.lock(); s && *s) (*s)->ResetLastOfferResponse();
    }));
    return page;
}

std::string InAppReviewSystem_Dummy::ToString(EOfferResponse response) {
    switch (response) {
        case EOfferResponse::NULL_: return "NULL";
        case EOfferResponse::YES: return "YES";
        case EOfferResponse::NO: return "NO";
        case EOfferResponse::NEVER: return "NEVER";
    }
    // Can be reached through _pLastOfferResponse, which casts the stored number without checking
    // its range.
    return std::to_string(static_cast<int>(response));
}

}  // namespace VeltoEngine::InAppReview
