#pragma once

// Private to engine/physics: which colliders a query reports.

#include <cstdint>

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>

namespace engine {

struct ColliderSlot;

/// Which colliders a query reports.
struct QueryFilter {
    std::uint32_t layerMask = 0;
    bool triggers = true;

    bool accepts(const ColliderSlot* slot) const;
    bool mayAccept(const btBroadphaseProxy* proxy) const;
};

}  // namespace engine
