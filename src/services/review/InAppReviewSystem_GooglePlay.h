#pragma once
#include "services/review/InAppReviewFacade.h"

namespace VeltoEngine::InAppReview {

// The store's own dialog lies outside this program: every request answers a review-system error.
class InAppReviewSystem_GooglePlay : public InAppReviewFacade::IReviewSystem {
public:
    void Initialize() override {}
    void CheckRequestReview(InAppReviewFacade::DOnReviewResult onResult) override {
        if (onResult) onResult(InAppReviewFacade::EReviewResult::ERROR_REVIEW_SYSTEM);
    }
};

}  // namespace VeltoEngine::InAppReview
