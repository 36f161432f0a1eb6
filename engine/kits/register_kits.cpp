/*
 * Tells the component registry how scene content maps onto the kits' components: the helpers list
 * the text keys content may use and the member or setter that each key writes. Records and enums
 * are entered ahead of the components whose fields use them. A key bound with `field` names a
 * member, while one bound with `setter` goes through a method or lambda, so a component can react
 * to the value or a nested struct can receive it. registerKitComponents runs the helpers on one
 * registry, and addKitLoaders separately equips the content library to load animator controllers.
 */
#include "engine/kits/register_kits.h"

#include <memory>
#include <vector>

#include "engine/assets/component_registry.h"
#include "engine/assets/content_library.h"
#include "engine/kits/animation/animation_event_listener.h"
#include "engine/kits/animation/animator.h"
#include "engine/kits/animation/animator_controller.h"
#include "engine/kits/animation/animator_controller_loader.h"
#include "engine/kits/camera_rig/camera_brain.h"
#include "engine/kits/camera_rig/virtual_camera.h"
#include "engine/kits/fracture/blast.h"
#include "engine/kits/fracture/fracture_object.h"
#include "engine/kits/message_on_trigger.h"
#include "engine/kits/path/bezier_path.h"
#include "engine/kits/path/path_creator.h"
#include "engine/kits/path/road_mesh_creator.h"
#include "engine/kits/ragdoll/puppet.h"
#include "engine/kits/rope/register_rope.h"
#include "engine/kits/spinner.h"
#include "engine/kits/trigger_switch.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {

// The quoted strings in these helpers are what content spells. A C++ member can be renamed freely,
// but changing its string breaks the scenes that use the key.
void registerPath(ComponentRegistry& r) {
    r.addEnum<ControlMode>("ControlMode",
                           {{"Free", ControlMode::Free}, {"Automatic", ControlMode::Automatic}});
    r.addRecord<BezierAnchor>("BezierAnchor", [](FieldTable<BezierAnchor>& f) {
        f.field("position", &BezierAnchor::position);
        f.field("handleIn", &BezierAnchor::handleIn);
        f.field("handleOut", &BezierAnchor::handleOut);
    });
    r.add<PathCreator>("PathCreator", [](FieldTable<PathCreator>& f) {
        // Every PathCreator key goes through a setter, so a value from content takes the same
        // route as a change made by code.
        f.setter("anchors", &PathCreator::setAnchors);
        f.setter("points", &PathCreator::setPoints);
        f.setter("closed", &PathCreator::setClosed);
        f.setter("controlMode", &PathCreator::setControlMode);
        f.setter("autoHandleLength", &PathCreator::setAutoHandleLength);
        f.setter("spacing", &PathCreator::setSpacing);
        f.setter("up", &PathCreator::setUp);
    });
    r.add<RoadMeshCreator>("RoadMeshCreator", [](FieldTable<RoadMeshCreator>& f) {
        f.field("pathCreator", &RoadMeshCreator::pathCreator);
        f.field("meshHolder", &RoadMeshCreator::meshHolder);
        // The four shape values live in the nested settings struct, which a plain member pointer
        // of RoadMeshCreator cannot reach. These lambdas flatten them, so content writes roadWidth
        // beside pathCreator. Each one only stores its value and does not rebuild the mesh.
        f.setter<float>("roadWidth", [](RoadMeshCreator& c, float v) { c.settings.roadWidth = v; });
        f.setter<float>("thickness", [](RoadMeshCreator& c, float v) { c.settings.thickness = v; });
        f.setter<bool>("flattenSurface",
                       [](RoadMeshCreator& c, bool v) { c.settings.flattenSurface = v; });
        f.setter<float>("textureTiling",
                        [](RoadMeshCreator& c, float v) { c.settings.textureTiling = v; });
    });
}

void registerCameraRig(ComponentRegistry& r) {
    // Comes first because FollowBody, below, has a field of this enum type. The three records then
    // serve VirtualCamera's lens, body and aim.
    r.addEnum<BindingMode>("BindingMode",
                           {{"LockToTarget", BindingMode::LockToTarget},
                            {"LockToTargetWithWorldUp", BindingMode::LockToTargetWithWorldUp},
                            {"WorldSpace", BindingMode::WorldSpace}});
    r.addRecord<Lens>("Lens", [](FieldTable<Lens>& f) {
        f.field("fieldOfView", &Lens::fieldOfView);
        f.field("nearClipPlane", &Lens::nearClipPlane);
        f.field("farClipPlane", &Lens::farClipPlane);
    });
    r.addRecord<FollowBody>("FollowBody", [](FieldTable<FollowBody>& f) {
        f.field("followOffset", &FollowBody::followOffset);
        f.field("bindingMode", &FollowBody::bindingMode);
        f.field("damping", &FollowBody::damping);
    });
    r.addRecord<LookAtAim>("LookAtAim", [](FieldTable<LookAtAim>& f) {
        f.field("trackedObjectOffset", &LookAtAim::trackedObjectOffset);
        f.field("damping", &LookAtAim::damping);
        f.field("deadZoneWidth", &LookAtAim::deadZoneWidth);
        f.field("softZoneWidth", &LookAtAim::softZoneWidth);
    });
    r.add<VirtualCamera>("VirtualCamera", [](FieldTable<VirtualCamera>& f) {
        f.field("priority", &VirtualCamera::priority);
        f.field("lens", &VirtualCamera::lens);
        // Shorthand for the fieldOfView inside lens: both keys write the same member, so if
        // content gives both values, the one applied last stays. The clip planes are left alone.
        f.setter<float>("fieldOfView", [](VirtualCamera& c, float v) { c.lens.fieldOfView = v; });
        f.field("follow", &VirtualCamera::follow);
        f.field("lookAt", &VirtualCamera::lookAt);
        f.field("body", &VirtualCamera::body);
        // The same kind of shorthand, reaching into body: writing only followOffset leaves the
        // body's bindingMode and damping as they are.
        f.setter<Vec3>("followOffset", [](VirtualCamera& c, Vec3 v) { c.body.followOffset = v; });
        f.field("aim", &VirtualCamera::aim);
    });
    // Has no keys to bind, but still needs an entry so that content can name the component.
    r.add<CameraBrain>("CameraBrain");
}

void registerAnimation(ComponentRegistry& r) {
    r.add<Animator>("Animator", [](FieldTable<Animator>& f) {
        // Content gives the controller by name, and the loader for that resource type is set in
        // addKitLoaders. Registering this component is therefore not enough on its own to load a
        // controller.
        f.setter("controller", &Animator::setController);
        f.setter("speed", &Animator::setSpeed);
    });
    r.add<AnimationEventListener>("AnimationEventListener",
                                  [](FieldTable<AnimationEventListener>& f) {
                                      f.field("messageName", &AnimationEventListener::messageName);
                                  });
}

// These components need no records or enums of their own, and their keys bind straight to members,
// so no setter runs when a value is loaded. A field that has to act on a change needs a setter
// binding, as Puppet's mode has.
void registerMotion(ComponentRegistry& r) {
    r.add<Spinner>("Spinner", [](FieldTable<Spinner>& f) {
        f.field("speed", &Spinner::speed);
        f.field("axis", &Spinner::axis);
    });
    r.add<MessageOnTrigger>("MessageOnTrigger", [](FieldTable<MessageOnTrigger>& f) {
        f.field("target", &MessageOnTrigger::target);
        f.field("message", &MessageOnTrigger::message);
        f.field("layer", &MessageOnTrigger::layer);
    });
    r.add<TriggerSwitch>("TriggerSwitch", [](FieldTable<TriggerSwitch>& f) {
        f.field("layer", &TriggerSwitch::layer);
        f.field("activate", &TriggerSwitch::activate);
        f.field("deactivate", &TriggerSwitch::deactivate);
    });
}

// ConfigurableJoint belongs to the physics code but is registered here with Puppet, which works
// through the joints in its sub-tree.
void registerRagdoll(ComponentRegistry& r) {
    r.addEnum<JointProjectionMode>(
        "JointProjectionMode", {{"None", JointProjectionMode::None},
                                {"PositionAndRotation", JointProjectionMode::PositionAndRotation}});
    r.addEnum<PuppetMode>("PuppetMode",
                          {{"Active", PuppetMode::Active}, {"Disabled", PuppetMode::Disabled}});
    r.addEnum<PuppetState>("PuppetState",
                           {{"Alive", PuppetState::Alive}, {"Dead", PuppetState::Dead}});
    r.addRecord<AngularLimit>("AngularLimit", [](FieldTable<AngularLimit>& f) {
        f.field("low", &AngularLimit::low);
        f.field("high", &AngularLimit::high);
    });
    r.add<ConfigurableJoint>("ConfigurableJoint", [](FieldTable<ConfigurableJoint>& f) {
        f.field("connectedBody", &ConfigurableJoint::connectedBody);
        f.field("anchor", &ConfigurableJoint::anchor);
        f.field("axis", &ConfigurableJoint::axis);
        f.field("secondaryAxis", &ConfigurableJoint::secondaryAxis);
        // Twist has separate low and high ends, so content writes an object such as {low: -20,
        // high: 70}. The two swing limits below are plain degrees.
        f.field("twistLimit", &ConfigurableJoint::twistLimit);
        f.field("swingLimit1", &ConfigurableJoint::swingLimit1);
        f.field("swingLimit2", &ConfigurableJoint::swingLimit2);
        f.setter("projectionMode", &ConfigurableJoint::setProjectionMode);
        f.field("projectionDistance", &ConfigurableJoint::projectionDistance);
        f.field("projectionAngle", &ConfigurableJoint::projectionAngle);
    });
    r.add<Puppet>("Puppet", [](FieldTable<Puppet>& f) {
        f.field("bones", &Puppet::bones);
        f.field("muscleStrength", &Puppet::muscleStrength);
        f.field("muscleSpeed", &Puppet::muscleSpeed);
        // The mode and state members are private, and changing them has to affect the bones and
        // joints, so both keys use the public setters.
        f.setter("mode", &Puppet::setMode);
        f.setter("state", &Puppet::setState);
    });
}

// Neither component refers to the other through its fields, so content can use one without setting
// up the other.
void registerFracture(ComponentRegistry& r) {
    r.add<FractureObject>("FractureObject", [](FieldTable<FractureObject>& f) {
        f.field("cuts", &FractureObject::cuts);
        f.field("seed", &FractureObject::seed);
        f.field("insideMaterial", &FractureObject::insideMaterial);
        f.field("pieceMass", &FractureObject::pieceMass);
    });
    r.add<Blast>("Blast", [](FieldTable<Blast>& f) {
        f.field("radius", &Blast::radius);
        f.field("force", &Blast::force);
        f.field("lift", &Blast::lift);
    });
}

}  // namespace

// Only the registry passed in is filled and nothing is kept here, so a second registry needs its
// own call. A new kit component must be added to one of these helpers before content can name it.
void registerKitComponents(ComponentRegistry& registry) {
    registerPath(registry);
    registerCameraRig(registry);
    registerAnimation(registry);
    registerMotion(registry);
    registerFracture(registry);
    registerRopeComponents(registry);
    registerRagdoll(registry);
}

// Fills the content library, not the component registry, so a program whose scenes name animator
// controllers needs this call as well as registerKitComponents.
void addKitLoaders(ContentLibrary& library) {
    library.setLoader<AnimatorController>(loadAnimatorController);
}

}  // namespace engine
