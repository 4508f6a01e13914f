/*
 * Runs the review facade's set-up as one synchronous start-up step: the state reaches FINISHED
 * before startInitialising returns, even when the facade was already initialised.
 */
#include "services/review/InAppReviewFacadeInitializer.h"

#include <string>

#include "platform/Log.h"
#include "services/review/InAppReviewFacade.h"

namespace VeltoEngine::InAppReview {

void InAppReviewFacadeInitializer::startInitialising() {
    Platform::Log::Info(std::string(LOG_TAG) + "startInitialising");
    _currentState = InitialisationState::INITIALISING;
    InAppReviewFacade::Initialize();
    _currentState = InitialisationState::FINISHED;
}

}  // namespace VeltoEngine::InAppReview
