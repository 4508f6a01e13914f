#pragma once
#include <memory>
#include <string>
#include <vector>

#include "persistence/PlayerPrefsValue.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/math/Rect.h"
#include "services/review/InAppReviewFacade.h"

class VeltoDebugMenu;

namespace VeltoEngine::InAppReview {

// An on-screen imitation of the review flow: an offer (YES, NO, NEVER), then a pretend review
// (END). A NEVER answer is remembered and declines every later request until it is reset.
class InAppReviewSystem_Dummy : public InAppReviewFacade::IReviewSystem {
public:
    enum class EReviewFlowState { NULL_ = 0, OFFER = 1, REVIEW = 2 };
    enum class EOfferResponse { NULL_ = 0, YES = 1, NO = 2, NEVER = 3 };

    // Draws the imitation on every GUI pass.
    class GuiProvider : public Platform::Component {
    public:
        GuiProvider* Initialize(InAppReviewSystem_Dummy* reviewSystem);
        void OnGui() override;

        InAppReviewSystem_Dummy* _reviewSystem = nullptr;
    };

    static constexpr const char* LOG_TAG = "[InAppReviewSystem_Dummy] ";
    static constexpr const char* LAST_OFFER_RESPONSE_KEY = "IARSD_LOR";
    inline static const std::string DEBUG_MENU_TITLE = "DUMMY IN-APP REVIEW";
    static constexpr float BUTTON_SIZE_RELTO_SCREEN = 0.2f;
    static constexpr float BUTTON_SPACING_RELTO_SIZE = 0.2f;
    static constexpr float TITLEBAR_HEIGHT_RELTO_SCREEN = 0.1f;
    static constexpr float TITLEBAR_OFFSET_RELTO_HEIGHT = 1.0f;

    InAppReviewSystem_Dummy() = default;
    ~InAppReviewSystem_Dummy() override;
    InAppReviewSystem_Dummy(const InAppReviewSystem_Dummy&) = delete;
    InAppReviewSystem_Dummy& operator=(const InAppReviewSystem_Dummy&) = delete;

    void Initialize() override;
    void CheckRequestReview(InAppReviewFacade::DOnReviewResult onResult) override;

    void OnGUI();
    std::shared_ptr<VeltoDebugMenu> CreateDebugMenu();
    void ResetLastOfferResponse();

    EReviewFlowState _pReviewFlowState() const { return _reviewFlowState; }
    EOfferResponse _pLastOfferResponse();
    GuiProvider* _pGuiProvider() const { return _guiProvider.Get(); }

    // Where the title and a row of `count` buttons go on a screen of that size.
    static Platform::Rect TitleRect(float screenWidth, float screenHeight);
    static std::vector<Platform::Rect> ButtonRects(int count, float screenWidth, float screenHeight);

    static std::string ToString(EOfferResponse response);

private:
    void BeginReviewFlow(InAppReviewFacade::DOnReviewResult onResult);
    void EndReviewFlow(InAppReviewFacade::EReviewResult result);
    void StoreResponse(EOfferResponse response);
    void BindLastOfferResponse();

    Platform::Ref<GuiProvider> _guiProvider;
    EReviewFlowState _reviewFlowState = EReviewFlowState::NULL_;
    std::unique_ptr<PlayerPrefsValue<int>> _lastOfferResponse;
    InAppReviewFacade::DOnReviewResult _onReviewResult;
    // What the debug page's buttons reach this system through; empty once it is gone.
    std::shared_ptr<InAppReviewSystem_Dummy*> _alive;
};

}  // namespace VeltoEngine::InAppReview
