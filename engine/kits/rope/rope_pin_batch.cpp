/*
 * Collects pins and keeps the active count apart from them: adding a pin does not activate it, so
 * set the count after the pins are in, as it is clamped to those present.
 */
#include "engine/kits/rope/rope_pin_batch.h"

#include <algorithm>

namespace engine {

void RopePinBatch::addPin(int solverIndex, Collider* collider, const Vec3& offset,
                          const Quat& restRotation, float compliance, float rotationalCompliance,
                          float breakThreshold) {
    pins_.push_back(RopePin{solverIndex, Ref<Collider>(collider), offset, restRotation, compliance,
                            rotationalCompliance, breakThreshold});
}

void RopePinBatch::setActiveConstraintCount(int count) {
    active_ = std::clamp(count, 0, constraintCount());
}

}  // namespace engine
