#pragma once
#include <limits>

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Platform {

// A critically damped step from current toward target that reaches it in about `smoothTime`
// seconds and never overshoots. `velocity` carries over between calls; `maxSpeed` caps the
// speed; the forms without a delta use the frame's scaled delta.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime);
float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                 float maxSpeed = std::numeric_limits<float>::infinity());
Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& velocity, float smoothTime, float maxSpeed,
                   float deltaTime);
Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& velocity, float smoothTime,
                   float maxSpeed = std::numeric_limits<float>::infinity());
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime, float maxSpeed,
                   float deltaTime);
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float maxSpeed = std::numeric_limits<float>::infinity());

}  // namespace Platform
