#pragma once

namespace engine::haptics {

/// How long a light impact buzzes where the device can vibrate: long enough to feel on a phone,
/// short enough not to blur into the next one when goods come in quick succession.
inline constexpr int kLightImpactMilliseconds = 15;

/// A short, light vibration on devices that have one (a phone's browser); nothing where there is
/// nothing to vibrate (headless, desktop) or the browser refuses. Never throws.
void lightImpact();

}  // namespace engine::haptics
