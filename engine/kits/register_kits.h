#pragma once

namespace engine {

class ComponentRegistry;
class ContentLibrary;

/// Registers the kits' components with their scene-set fields, and the records and enums they
/// use. Content writes records as objects of their fields; every key may be left out.
///
/// | component | fields |
/// |---|---|
/// | PathCreator | anchors (list of BezierAnchor), points (list of [x, y, z]: anchors without
/// handles), closed, controlMode (Free / Automatic), autoHandleLength, spacing, up | |
/// RoadMeshCreator | pathCreator (component path), meshHolder (object path), roadWidth, thickness,
/// flattenSurface, textureTiling | | VirtualCamera | priority, lens (Lens), fieldOfView (the
/// lens's), follow, lookAt (object paths), body (FollowBody), followOffset (the body's), aim
/// (LookAtAim) | | CameraBrain | none | | Animator | controller (content name of a `.anim.json`),
/// speed | | AnimationEventListener | messageName | | Spinner | speed (degrees per second), axis
/// (local, default [0, 1, 0]) | | ConfigurableJoint | connectedBody (component path, null = the
/// world), anchor, axis, secondaryAxis (local), twistLimit (AngularLimit), swingLimit1,
/// swingLimit2 (degrees), projectionMode (None / PositionAndRotation), projectionDistance,
/// projectionAngle | | Puppet | bones (list of component paths to Rigidbodies), muscleStrength,
/// muscleSpeed, mode (Active / Disabled), state (Alive / Dead) |
/// | FractureObject | cuts (0: pieces are the renderers under it), seed, insideMaterial
/// (material name), pieceMass | | Blast | radius, force (impulse at the centre), lift |
/// | ParticleRope, RopeSolver, RopeFixedUpdater, RopeExtrudedRenderer | see
/// rope/register_rope.h (records RopePinDef, RopeSection) |
///
/// Records: BezierAnchor {position, handleIn, handleOut}; Lens {fieldOfView, nearClipPlane,
/// farClipPlane}; FollowBody {followOffset, bindingMode (LockToTarget /
/// LockToTargetWithWorldUp / WorldSpace), damping}; LookAtAim {trackedObjectOffset, damping};
/// AngularLimit {low, high} (degrees).
void registerKitComponents(ComponentRegistry& registry);

/// Lets `library` load the kits' resources: animator controllers (`<name>.anim.json`).
void addKitLoaders(ContentLibrary& library);

}  // namespace engine
