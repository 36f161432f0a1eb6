#pragma once

namespace engine {

/// The cross-section a rope is drawn with: a regular polygon.
struct RopeSection {
    /// Corners round the rope, at least 3. Default 8.
    int sides = 8;
    /// Drawn radius as a multiple of each particle's radius. Default 1.
    float radius = 1.0f;
};

}  // namespace engine
