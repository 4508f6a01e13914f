#pragma once

// A screen's show and exit animator: a component on the screen's object or below it.
class IScreenTweener {
public:
    virtual ~IScreenTweener() = default;

    // Starts by itself when its screen shows.
    virtual bool _pIsAutoTweenIn() const = 0;
    // Starts by itself when its screen exits.
    virtual bool _pIsAutoTweenOut() const = 0;
    // Its exit animation holds the screen's soft exit.
    virtual bool _pIsAutoTweenOutBlocking() const = 0;
    virtual bool _pIsTweeningIn() const = 0;
    virtual bool _pIsTweeningOut() const = 0;
    virtual void BeginAutoTweenIn() = 0;
    virtual void BeginAutoTweenOut() = 0;
    // Ends what is running.
    virtual void ForceEndTween() = 0;
};
