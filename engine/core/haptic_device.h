#pragma once

namespace engine {

/// Something that can buzz in the player's hand: a phone's vibrator, a game pad's rumble motors.
/// The haptics kit decides when and whether; a device only knows how. Kept in core so the
/// platform can make one and the kits can hold one without either seeing the other.
class HapticDevice {
  public:
    virtual ~HapticDevice() = default;
    /// A short buzz of about `milliseconds` at `strength` (0 to 1). A device that cannot buzz
    /// right now (unplugged, refused) does nothing; it never throws.
    virtual void buzz(float strength, int milliseconds) = 0;
};

}  // namespace engine
