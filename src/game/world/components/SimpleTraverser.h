/*
 * Declares the mover's settings and its place on the path. OnCreate copies autoPlay into
 * isPlaying; after that Play and Stop only flip this flag, while index, distance and direction are
 * kept, so a stopped mover resumes where it was.
 */
#pragma once
#include <cstdint>
#include <functional>

#include "game/world/components/SimplePath.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/reflection/Registry.h"

// Moves its object along a SimplePath at a set speed, turning towards where it goes.
class SimpleTraverser : public Platform::Component {
public:
    enum class PlaybackMode : std::int32_t { Manual = 0, Single = 1, Reverse = 2, Loop = 3, PingPong = 4, PingPongLoop = 5 };

    PLATFORM_REFLECT(SimpleTraverser, Platform::Component,
                     f.Field("mode", &Self::mode);
                     f.Field("path", &Self::path);
                     f.Field("pathIndex", &Self::pathIndex);
                     f.Field("pathDist", &Self::pathDist);
                     f.Field("speed", &Self::speed);
                     f.Field("rotationSpeed", &Self::rotationSpeed);
                     f.Field("autoPlay", &Self::autoPlay);
                     f.Field("isPlaying", &Self::isPlaying);
                     f.Field("reverse", &Self::reverse));

    PlaybackMode mode = PlaybackMode::Single;
    Platform::Ref<SimplePath> path;
    int pathIndex = 0;
    // Distance that goes with pathIndex; the two form one place and must be changed together.
    float pathDist = 0;
    float speed = 1;
    // Blend factor per second for the turn; at 0 the object keeps its rotation.
    float rotationSpeed = 0;
    bool autoPlay = false;
    // Runs each time the mover reaches an end.
    std::function<void()> onComplete;
    bool isPlaying = false;
    // Gives the step its sign, apart from mode; the ping-pong modes flip it at an end.
    bool reverse = false;

    void Play() { isPlaying = true; }
    void Stop() { isPlaying = false; }
    void WarpToStart();
    void WarpToEnd();

protected:
    void OnCreate() override;
    void OnFrame() override;
};
