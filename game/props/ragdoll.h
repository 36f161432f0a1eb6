#pragma once

#include "engine/core/component.h"
#include "engine/core/node.h"
#include "engine/core/ref.h"
#include "engine/kits/ragdoll/puppet.h"

namespace game {

/// A goods item that is a human figure: a ragdoll puppet hanging from a handle, the hand point.
/// The runner carries the figure by its handle, which may therefore live outside the figure's
/// own sub-tree.
class Ragdoll : public engine::Component {
  public:
    /// The figure's puppet (set in the scene).
    engine::Ref<engine::Puppet> puppet;
    /// The handle node: the descendant "Sphere (1)", found before the first frame (a handle set
    /// already and moved out of the figure by then stays); or none.
    engine::Ref<engine::Node> handPoint;
    /// Whether the runner may pick the figure up by running into it.
    bool isCanPickUp = false;

    /// The runner has put the handle under `hand`: the figure goes limp and the handle is
    /// pulled into the hand in 0.5 s. `hand` itself is not used.
    void PickUpByPlayer(engine::Node* hand);

    void start() override;
};

}  // namespace game
