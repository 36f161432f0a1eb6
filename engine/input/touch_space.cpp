#include "engine/input/touch_space.h"

#include <algorithm>

namespace engine {

TouchSpace::TouchSpace(int screenWidth, int screenHeight) {
    const auto width = static_cast<float>(std::max(screenWidth, 1));
    const auto height = static_cast<float>(std::max(screenHeight, 1));
    unitsPerPixel_ = kReferenceWidth / width;
    pixelsPerUnit_ = width / kReferenceWidth;
    // The product is a whole number a float holds exactly, so a screen of the reference shape
    // is exactly kReferenceHeight tall whatever its size.
    size_ = {kReferenceWidth, height * kReferenceWidth / width};
}

}  // namespace engine
