#pragma once

// The state of every start-up job and every target a start-up proxy runs.
enum class InitialisationState {
    WAITING_TO_START = 0,
    INITIALISING = 1,
    FINISHED = 2,
};
