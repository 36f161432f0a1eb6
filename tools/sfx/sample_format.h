#pragma once

namespace sfx {

/// Every sound is 16-bit PCM, one channel, at this rate: small files, and plenty for a phone
/// speaker.
inline constexpr int kSampleRate = 22050;
inline constexpr int kBitsPerSample = 16;
inline constexpr int kChannels = 1;

}  // namespace sfx
