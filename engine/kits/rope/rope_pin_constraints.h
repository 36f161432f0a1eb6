#pragma once

#include <vector>

#include "engine/kits/rope/rope_pin_batch.h"

namespace engine {

/// A rope's pins, in batches. Edits take effect when the rope is told
/// (ParticleRope::markPinConstraintsChanged), so a half-built set never reaches the solver.
class RopePinConstraints {
  public:
    void clear() { batches_.clear(); }
    void addBatch(RopePinBatch batch) { batches_.push_back(std::move(batch)); }
    const std::vector<RopePinBatch>& batches() const { return batches_; }
    int batchCount() const { return static_cast<int>(batches_.size()); }

  private:
    std::vector<RopePinBatch> batches_;
};

}  // namespace engine
