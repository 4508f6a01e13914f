#pragma once
#include "platform/reflection/Registry.h"
#include "startup/InitialisationObject.h"

namespace VeltoEngine::InAppReview {

// The start-up job that initialises the review facade; it finishes within its start.
class InAppReviewFacadeInitializer : public InitialisationObject {
    PLATFORM_REFLECT(InAppReviewFacadeInitializer, InitialisationObject, );

public:
    static constexpr const char* LOG_TAG = "[InAppReviewFacadeInitializer] ";

protected:
    void startInitialising() override;
};

}  // namespace VeltoEngine::InAppReview
