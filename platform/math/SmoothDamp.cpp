/*
 * Moves a value toward a target like a critically damped spring, one step per call. The scalar
 * form and the vector template run the same steps: limit the distance, advance position and
 * velocity with a decay factor, then stop at the real target if the step went past it. No state is
 * kept here between calls, so the caller must pass the same velocity variable back each time.
 */
#include "platform/math/SmoothDamp.h"

#include <algorithm>
#include <cmath>

#include "platform/Time.h"

namespace Platform {

namespace {
// Vectors move as a whole: the speed cap is on the length, the overshoot test along the way.
template <class V>
V DampVector(const V& current, V target, V& velocity, float smoothTime, float maxSpeed, float deltaTime) {
    // The floor keeps omega finite when smoothTime is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const V original = target;
    V change = current - target;
    const float maxChange = maxSpeed * smoothTime;
    const float length = change.Magnitude();
    if (length > maxChange && length > 0.0f) change = change * (maxChange / length);
    // Aims at a nearer point when the distance was capped; original keeps the real end for the
    // overshoot test.
    target = current - change;
    const V temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * decay;
    V output = target + (change + temp) * decay;
    if (V::Dot(original - current, output - original) > 0.0f) {
        output = original;
        velocity = deltaTime > 0.0f ? (output - original) / deltaTime : V();
    }
    return output;
}
}  // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float original = target;
    const float maxChange = maxSpeed * smoothTime;
    const float change = std::clamp(current - target, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // True when the step passed the target in either direction: from 0 to 10, an output of 10.2
    // becomes 10, while from 10 to 0 an output of 1 is kept.
    if ((original - current > 0.0f) == (output > original)) {
        output = original;
        velocity = 0.0f;
    }
    return output;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed) {
    return SmoothDamp(current, target, velocity, smoothTime, maxSpeed, Time::DeltaTime());
}

Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& velocity, float smoothTime, float maxSpeed,
                   float deltaTime) {
    return DampVector(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}
Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& velocity, float smoothTime, float maxSpeed) {
    return DampVector(current, target, velocity, smoothTime, maxSpeed, Time::DeltaTime());
}
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime, float maxSpeed,
                   float deltaTime) {
    return DampVector(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime, float maxSpeed) {
    return DampVector(current, target, velocity, smoothTime, maxSpeed, Time::DeltaTime());
}

}  // namespace Platform
