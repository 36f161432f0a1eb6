#pragma once

#include "engine/core/component.h"
#include "engine/core/node.h"
#include "engine/core/ref.h"

/// A goods item that is a human figure hanging from a handle, the hand point. The runner carries
/// the figure by its handle, which may therefore live outside the figure's own sub-tree.
///
/// So far only the state that the goods' clean-up and the runner's pick-up read; the puppet
/// set-up and the pick-up itself come with the ragdoll kit.
class Ragdoll : public engine::Component {
  public:
    /// The handle node ("Sphere (1)"), or none.
    engine::Ref<engine::Node> handPoint;
    /// Whether the runner may pick the figure up by running into it.
    bool isCanPickUp = false;
};
