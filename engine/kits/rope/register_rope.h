#pragma once

namespace engine {

class ComponentRegistry;

/// Registers the rope kit's components and records:
///
/// | component | fields |
/// |---|---|
/// | ParticleRope | points (local polyline), resolution (particles per metre), thickness,
/// particleMass, pins (list of RopePinDef), maxBending, stretchCompliance, bendCompliance,
/// collisions |
/// | RopeSolver | gravity, damping, iterations, collisionMargin, friction, collisionLayers (bit
/// mask of layer numbers) |
/// | RopeFixedUpdater | substeps |
/// | RopeExtrudedRenderer | section (RopeSection), uvScale, normalizeV, uvAnchor |
///
/// Records: RopePinDef {particle (negative from the far end), collider (component path),
/// offset}; RopeSection {sides, radius}.
void registerRopeComponents(ComponentRegistry& registry);

}  // namespace engine
