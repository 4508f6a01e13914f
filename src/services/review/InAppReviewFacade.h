#pragma once
#include <functional>
#include <memory>
#include <string>

class VeltoDebugMenu;

namespace VeltoEngine::InAppReview {

// The front door for the platform's app-rating dialog: one review system, outcomes reported to
// a callback. Uninitialised until its start-up job runs.
class InAppReviewFacade {
public:
    // Positive: done; negative: an error.
    enum class EReviewResult {
        NULL_ = 0,
        OK_NO_REVIEW_SYSTEM = 1,
        OK_REVIEW_REQUESTED = 2,
        OK_REVIEW_DENIED = 3,
        OK_REVIEW_COMPLETE = 4,
        ERROR_NOT_INITIALIZED = -1,
        ERROR_REVIEW_SYSTEM = -2,
    };
    using DOnReviewResult = std::function<void(EReviewResult result)>;

    class IReviewSystem {
    public:
        virtual ~IReviewSystem() = default;
        virtual void Initialize() = 0;
        virtual void CheckRequestReview(DOnReviewResult onResult) = 0;
    };

    static constexpr const char* LOG_TAG = "[InAppReviewFacade] ";
    inline static const std::string DEBUG_MENU_TITLE = "IN-APP REVIEW";

    // With the platform's review system; a second call only logs.
    static void Initialize();
    // With a chosen review system (the platform's is taken when none is given).
    static void Initialize(std::shared_ptr<IReviewSystem> reviewSystem);
    // `onResult` may be empty.
    static void CheckRequestReview(DOnReviewResult onResult);

    static bool _pIsInitialized();
    static IReviewSystem* _pReviewSystem();

    static std::string ToString(EReviewResult result);

private:
    static void Init(std::shared_ptr<IReviewSystem> reviewSystem);
    static std::shared_ptr<VeltoDebugMenu> CreateDebugMenu();
};

}  // namespace VeltoEngine::InAppReview
