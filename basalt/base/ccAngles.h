#pragma once
// The one pi of the code, and the conversions between degrees and radians
// built on it. The float forms are what float arithmetic (actions, tweens,
// node transforms) multiplies by.

namespace basalt {

constexpr double kCCPi = 3.14159265358979323846;
constexpr float kCCPiF = static_cast<float>(kCCPi);
constexpr float kCCDegreesToRadians = static_cast<float>(kCCPi / 180.0);
constexpr float kCCRadiansToDegrees = static_cast<float>(180.0 / kCCPi);

}  // namespace basalt
