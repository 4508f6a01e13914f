/*
 * Keeps one review system for the whole process and passes review requests on to it. Initialize
 * picks the system, starts it and registers a debug page; until then a request is answered at once
 * with an error. Once a request reaches the system, the result callback belongs to that system,
 * which decides when to call it. A registry reset returns the facade to its uninitialised state.
 */
#include "services/review/InAppReviewFacade.h"

#include "core/debugmenu/VeltoDebugMenu.h"
#include "core/debugmenu/VeltoDebugMenuButton.h"
#include "core/debugmenu/VeltoDebugMenuManager.h"
#include "platform/Log.h"
#include "platform/Reset.h"
#include "services/review/InAppReviewSystem_Dummy.h"
#include "services/review/InAppReviewSystem_GooglePlay.h"

namespace VeltoEngine::InAppReview {

namespace {
struct FacadeState {
    bool isInitialized = false;
    std::shared_ptr<InAppReviewFacade::IReviewSystem> reviewSystem;
};

// Created on first use, which also registers the reset. After a reset the facade no longer holds
// its review system, and Initialize does its full work again.
FacadeState& State() {
    static FacadeState state;
    static const bool registered = Platform::ResetRegistry::Add([] { state = FacadeState{}; });
    (void)registered;
    return state;
}

void Info(const std::string& text) { Platform::Log::Info(InAppReviewFacade::LOG_TAG + text); }
}  // namespace

std::string InAppReviewFacade::ToString(EReviewResult result) {
    switch (result) {
        case EReviewResult::NULL_: return "NULL";
        case EReviewResult::OK_NO_REVIEW_SYSTEM: return "OK_NO_REVIEW_SYSTEM";
        case EReviewResult::OK_REVIEW_REQUESTED: return "OK_REVIEW_REQUESTED";
        case EReviewResult::OK_REVIEW_DENIED: return "OK_REVIEW_DENIED";
        case EReviewResult::OK_REVIEW_COMPLETE: return "OK_REVIEW_COMPLETE";
        case EReviewResult::ERROR_NOT_INITIALIZED: return "ERROR_NOT_INITIALIZED";
        case EReviewResult::ERROR_REVIEW_SYSTEM: return "ERROR_REVIEW_SYSTEM";
    }
    // Reached only by a number outside the enumerators, which is printed as it is: 7 gives "7".
    return std::to_string(static_cast<int>(result));
}

void InAppReviewFacade::Initialize() { Initialize(nullptr); }

void InAppReviewFacade::Initialize(std::shared_ptr<IReviewSystem> reviewSystem) {
    Info("Initialize");
    if (State().isInitialized) {
        Info("Initialize: Already initialized");
        return;
    }
    Init(std::move(reviewSystem));
    // Set last, so if Init throws, the facade stays uninitialised and a later call tries again.
    State().isInitialized = true;
}

void InAppReviewFacade::Init(std::shared_ptr<IReviewSystem> reviewSystem) {
    Info("Init");
    // The system must be stored before the debug page is built, because CreateDebugMenu looks at
    // it to decide which buttons to add.
    State().reviewSystem = reviewSystem ? std::move(reviewSystem) : std::make_shared<InAppReviewSystem_GooglePlay>();
    State().reviewSystem->Initialize();
    VeltoDebugMenuManager::RegisterRootDebugMenu(CreateDebugMenu());
}

void InAppReviewFacade::CheckRequestReview(DOnReviewResult onResult) {
    Info("CheckBeginReview");
    if (!State().isInitialized) {
        Platform::Log::Error(std::string(LOG_TAG) + "CheckBeginReview: Facade not initialized");
        if (onResult) onResult(EReviewResult::ERROR_NOT_INITIALIZED);
        return;
    }
    // Held for the call: a result callback may end the run's state.
    std::shared_ptr<IReviewSystem> system = State().reviewSystem;
    if (!system) {
        if (onResult) onResult(EReviewResult::OK_NO_REVIEW_SYSTEM);
        return;
    }
    system->CheckRequestReview(std::move(onResult));
}

bool InAppReviewFacade::_pIsInitialized() { return State().isInitialized; }
// The facade keeps ownership. The pointer is null before Initialize and dangles after a reset
// unless someone else shares the system.
InAppReviewFacade::IReviewSystem* InAppReviewFacade::_pReviewSystem() { return State().reviewSystem.get(); }

std::shared_ptr<VeltoDebugMenu> InAppReviewFacade::CreateDebugMenu() {
    auto page = std::make_shared<VeltoDebugMenu>(DEBUG_MENU_TITLE, false);
    page->AddButton(std::make_shared<VeltoDebugMenuButton>(*page, std::string("RequestReview"), [] {
        // Goes through the facade like a normal request, but with no callback the outcome is not
        // reported here.
        CheckRequestReview(nullptr);
        if (VeltoDebugMenuManager* manager = VeltoDebugMenuManager::_pInstance()) manager->ExitAllMenus();
    }));
    // The cast gives null for other review systems, so the extra sub-page appears only with the
    // imitation.
    if (auto* dummy = dynamic_cast<InAppReviewSystem_Dummy*>(State().reviewSystem.get()))
        page->AddButton(std::make_shared<VeltoDebugMenuButton>(*page, dummy->CreateDebugMenu()));
    return page;
}

}  // namespace VeltoEngine::InAppReview
