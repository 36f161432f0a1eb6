#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/tween/catmull_rom_path.h"
#include "engine/tween/tween.h"

namespace engine {

/// Moves a node's world position along a Catmull-Rom curve that starts where the node is when
/// the tween starts and passes through the given points, at constant speed along the sampled
/// curve (the ease shapes the progress along it). Relative: the points are offsets from that
/// start. Snapping rounds the written position. There is no from form.
class PathTween final : public Tween {
  public:
    PathTween(Node& node, std::vector<Vec3> points, float duration, int samplesPerSegment);

    /// The curve as played (empty until the tween starts).
    const CatmullRomPath& path() const { return path_; }

  protected:
    void begin() override;
    void renderLoop(int loop, double local, bool fireCallbacks) override;

  private:
    Node* node_;  // used only while the target reference is alive
    std::vector<Vec3> points_;
    int samplesPerSegment_;
    CatmullRomPath path_;
};

}  // namespace engine
