/*
 * Raises the stored count by one, a missing key counting from 0, and saves before reporting itself
 * finished.
 */
#include "RunCounter.h"

#include "persistence/SaveDataFacade.h"

namespace Carriages {

void RunCounter::startInitialising() {
    using VeltoEngine::SaveData::SaveDataFacade;
    SaveDataFacade::SetInt("sk_runs", SaveDataFacade::GetInt("sk_runs", 0) + 1);
    SaveDataFacade::Save();
    _currentState = InitialisationState::FINISHED;
}

}  // namespace Carriages
