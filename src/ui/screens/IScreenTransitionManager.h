#pragma once

// What a flow's transition offers the screens that exit in it: a screen holds the next screen
// back from its exit until its soft exit.
class IScreenTransitionManager {
public:
    virtual ~IScreenTransitionManager() = default;

    virtual void BeginExitScreenJob() = 0;
    virtual void EndExitScreenJob() = 0;
    virtual void BeginBlockNextScreenJob() = 0;
    virtual void EndBlockNextScreenJob() = 0;
};
