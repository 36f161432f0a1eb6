/*
 * Drives virtual cameras and the brain that copies them through a real engine, one tick at a time,
 * and compares the resulting node poses and lens values with numbers worked out by hand. A rig's
 * follow and look-at targets move or turn its own node, then the brain picks a live rig and writes
 * that rig's pose and lens to the object it sits on. Since both steps happen inside a tick, a
 * changed setting shows up after the next frame and each test ticks before it checks. The last
 * test feeds the same components from a JSON template.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template_parser.h"
#include "engine/core/engine.h"
#include "engine/kits/camera_rig/camera_brain.h"
#include "engine/kits/camera_rig/virtual_camera.h"
#include "engine/kits/camera_rig/virtual_camera_registry.h"
#include "engine/kits/register_kits.h"
#include "engine/render/camera.h"
#include "engine/ui/register_render_ui.h"

namespace engine {
namespace {

// One tick at 60 frames per second. Frame counts below turn into seconds through it: 30 frames are
// 0.5 s, 90 are 1.5 s and 120 are 2 s.
constexpr float kFrame = 1.0f / 60.0f;

// Measures the straight-line distance between the two points, so the tolerance is the radius of a
// ball round the expected point rather than a limit on each axis. Both vectors are printed on
// failure because the distance alone would not show which axis is off.
void expectNear(const Vec3& actual, const Vec3& expected, float tolerance, const char* what = "") {
    EXPECT_NEAR(glm::length(actual - expected), 0.0f, tolerance)
        << what << " (" << actual.x << ", " << actual.y << ", " << actual.z << ") vs ("
        << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Gives each test its own engine with a camera, a brain and a target named Runner. Members are
// initialised in the order they are declared, and later ones use earlier ones: the scene comes
// from the engine and the objects from the scene. Moving the engine below them would break the
// set-up.
class CameraRigTest : public ::testing::Test {
  protected:
    Engine engine;
    Scene& scene = engine.scene();
    SceneObject& cameraObject = scene.createObject("Main Camera");
    Camera& camera = cameraObject.addComponent<Camera>();
    // Added while the scene holds no rig yet, so every rig made by a test is younger than the
    // brain. The late-update test below relies on that order.
    CameraBrain& brain = cameraObject.addComponent<CameraBrain>();
    SceneObject& runner = scene.createObject("Runner");

    // Makes a rig on an object of its own and hands back the component. Follow and look-at are
    // left for the test to set, and a rig without either keeps the pose its node is given.
    VirtualCamera& rig(const char* name, int priority) {
        SceneObject& o = scene.createObject(name);
        auto& v = o.addComponent<VirtualCamera>();
        v.priority = priority;
        return v;
    }
    void frame() { engine.tick(kFrame); }
};

TEST_F(CameraRigTest, FollowOffsetIsInTheBindingFrame) {
    runner.node().setPosition({0, 0, 10});
    runner.node().setEulerAngles({30, 90, 0});  // pitched down 30 degrees, facing +X
    const Vec3 offset{1, 2, -5};
    // Read back from the node so that the first case uses the engine's own reading of the Euler
    // angles. The two other cases are plain numbers and do not depend on it.
    const Quat full = runner.node().rotation();
    // The offset is the same in each case and only the frame it is read in differs. With yaw
    // alone, the offset's x of 1 becomes -1 along Z and its z of -5 becomes -5 along X, so (0, 0,
    // 10) turns into (-5, 2, 9). In world space the offset is simply added: (1, 2, 5).
    const struct {
        BindingMode mode;
        Vec3 expected;
    } cases[] = {
        {BindingMode::LockToTarget, Vec3(0, 0, 10) + full * offset},
        {BindingMode::LockToTargetWithWorldUp, {-5, 2, 9}},  // yaw only: back along -X
        {BindingMode::WorldSpace, {1, 2, 5}},
    };
    VirtualCamera& v = rig("Rig", 10);
    v.follow = &runner.node();
    v.body.followOffset = offset;
    // One rig runs through all the modes in turn, so a change of mode must also take full effect
    // within a single frame. The camera is checked beside the rig to show that the brain passed
    // the pose on in that same frame.
    for (const auto& c : cases) {
        v.body.bindingMode = c.mode;
        frame();
        expectNear(v.node().position(), c.expected, 1e-4f, "rig");
        expectNear(cameraObject.node().position(), c.expected, 1e-4f, "camera");
    }
    // Changing the offset mid-run (the running view eases it) moves the rig the next frame.
    v.body.bindingMode = BindingMode::WorldSpace;
    v.body.followOffset = {0, 3, 0};
    frame();
    expectNear(v.node().position(), {0, 3, 10}, 1e-4f);
}

TEST_F(CameraRigTest, AimLooksAtTheTargetWithItsOffset) {
    VirtualCamera& v = rig("Rig", 10);
    v.node().setPosition({0, 5, -10});
    runner.node().setPosition({0, 0, 0});
    v.lookAt = &runner.node();
    v.aim.trackedObjectOffset = {0, 1, 0};
    frame();
    // The aim point is the runner plus the offset, (0, 1, 0), seen from (0, 5, -10). That gives
    // (0, -4, 10) before normalising, so the rig looks slightly down.
    const Vec3 toTarget = glm::normalize(Vec3(0, 1, 0) - Vec3(0, 5, -10));
    expectNear(v.node().forward(), toTarget, 1e-4f, "rig forward");
    expectNear(cameraObject.node().forward(), toTarget, 1e-4f, "camera forward");
    // The forward direction alone would also match a camera rolled onto its head, so the sign of
    // the up vector is checked as well.
    EXPECT_GT(cameraObject.node().up().y, 0.0f) << "kept upright";
}

TEST_F(CameraRigTest, ComposedAimTurnsOnlyToKeepTheTargetInsideItsZones) {
    // A portrait screen: the view is narrow, so the zones are narrow in angle too.
    engine.setScreenSize(540, 960);
    VirtualCamera& v = rig("Rig", 10);
    v.node().setPosition({0, 5, -10});
    v.lookAt = &runner.node();
    // Widths are shares of the screen, centred on 0.5. A dead zone of 0.4 spans 0.3 to 0.7 and a
    // soft zone of 0.6 spans 0.2 to 0.8. The limits in the table are these edges, with 0.01 of
    // slack where the target should come to rest on one.
    v.aim.deadZoneWidth = 0.4f;
    v.aim.softZoneWidth = 0.6f;
    v.aim.damping = 0.4f;
    runner.node().setPosition({0, 0, 0});
    frame();
    // The table assumes a target that starts in the middle. Damping is already set here, so this
    // also shows that the first frame aims straight at the target instead of easing toward it.
    // ASSERT stops the test, since later rows would mean nothing from another start.
    ASSERT_NEAR(camera.worldToViewportPoint({0, 0, 0}).x, 0.5f, 1e-4f) << "starts centred";

    const struct {
        const char* step;
        float runnerX;
        int frames;
        float minX, maxX;
    } steps[] = {
        {"a step inside the dead zone turns nothing", 1.0f, 30, 0.5f, 0.7f},
        {"a swerve past it is followed back to its edge", 4.0f, 120, 0.69f, 0.71f},
        {"a jump far out is held at the soft zone's edge at once", -9.0f, 1, 0.19f, 0.21f},
        {"and then eased back to the dead zone's edge", -9.0f, 120, 0.29f, 0.31f},
    };
    // Rows build on each other, because the rig keeps the rotation the previous row left. The
    // third row gets a single frame, too short for easing, so it shows the hard limit at 0.2. The
    // fourth keeps the runner in place for 2 s, which is five times the damping of 0.4, and ends
    // at 0.3.
    for (const auto& s : steps) {
        const Quat before = v.node().rotation();
        runner.node().setPosition({s.runnerX, 0, 0});
        for (int i = 0; i < s.frames; ++i)
            frame();
        const Vec3 seen = camera.worldToViewportPoint({s.runnerX, 0, 0});
        EXPECT_GE(seen.x, s.minX) << s.step;
        EXPECT_LE(seen.x, s.maxX) << s.step;
        EXPECT_NEAR(seen.y, 0.5f, 1e-3f) << s.step << ": always at the middle height";
        EXPECT_NEAR(cameraObject.node().right().y, 0.0f, 1e-5f) << s.step << ": kept upright";
        // The lower limit 0.5 occurs in the first row alone and so picks it out. The target may
        // drift there from 0.5 up to 0.7, but the rig's rotation has to stay as it was before the
        // step.
        if (s.minX == 0.5f) {
            EXPECT_LT(angleBetween(v.node().rotation(), before), 0.01f) << s.step;
        }
    }
}

TEST_F(CameraRigTest, BrainCopiesThePoseAndLensOfTheHighestPriorityRig) {
    VirtualCamera& low = rig("Low", 5);
    VirtualCamera& high = rig("High", 20);
    low.node().setPosition({1, 0, 0});
    high.node().setPosition({2, 0, 0});
    high.node().setEulerAngles({10, 20, 0});
    // The three values are field of view, near plane and far plane, in that order. All are checked
    // on the camera below, so swapped fields would be noticed.
    high.lens = {45.0f, 0.5f, 300.0f};
    low.lens.fieldOfView = 70.0f;
    frame();
    EXPECT_EQ(brain.liveCamera(), &high);
    expectNear(cameraObject.node().position(), {2, 0, 0}, 1e-5f);
    EXPECT_LT(angleBetween(cameraObject.node().rotation(), high.node().rotation()), 0.01f);
    EXPECT_EQ(camera.fieldOfView(), 45.0f);
    EXPECT_EQ(camera.nearClipPlane(), 0.5f);
    EXPECT_EQ(camera.farClipPlane(), 300.0f);
    // The brain reports the live lens itself, apart from the value it wrote to the camera.
    EXPECT_EQ(brain.fieldOfView(), 45.0f);

    // The lens is read every frame (the player scales the field of view at start-up).
    high.lens.fieldOfView *= 1.1296296f;
    frame();
    EXPECT_FLOAT_EQ(camera.fieldOfView(), 45.0f * 1.1296296f);

    // Each action changes the state left by the one before, so the order of rows matters. In the
    // fourth row both rigs end at priority 20, and low is switched off and on to make it the later
    // one enabled. The fifth then lifts high to 21, which decides by priority again.
    const struct {
        const char* step;
        std::function<void()> act;
        VirtualCamera* live;
    } steps[] = {
        {"higher disabled", [&] { high.setEnabled(false); }, &low},
        {"higher back", [&] { high.setEnabled(true); }, &high},
        {"higher's object inactive", [&] { high.sceneObject().setActive(false); }, &low},
        {"equal priority: the one enabled last",
         [&] {
             high.sceneObject().setActive(true);
             low.priority = 20;
             low.setEnabled(false);
             low.setEnabled(true);
         },
         &low},
        {"raised priority", [&] { high.priority = 21; }, &high},
    };
    // The choice is made during a tick, hence the frame between the action and the check. The rigs
    // stand at x = 1 and x = 2, so the position shows that the pose changed along with the
    // pointer.
    for (const auto& s : steps) {
        s.act();
        frame();
        EXPECT_EQ(brain.liveCamera(), s.live) << s.step;
        expectNear(cameraObject.node().position(), s.live->node().position(), 1e-5f, s.step);
    }
}

TEST_F(CameraRigTest, WithBothTargetsClearedTheRigNodeIsMovedByHandAndStillCopied) {
    VirtualCamera& v = rig("Rig", 10);
    v.follow = &runner.node();
    v.lookAt = &runner.node();
    v.body.followOffset = {1, 2, -5};
    frame();
    v.follow = nullptr;
    v.lookAt = nullptr;
    v.node().setPosition({7, 8, 9});
    // The 75 degrees of roll matter here: aiming at a target keeps the camera upright, so a rig
    // that still aimed would lose the roll.
    v.node().setEulerAngles({0, 45, 75});
    runner.node().setPosition({100, 0, 0});  // the old target moves; the rig does not follow
    frame();
    expectNear(v.node().position(), {7, 8, 9}, 1e-5f, "rig");
    expectNear(cameraObject.node().position(), {7, 8, 9}, 1e-5f, "camera");
    EXPECT_LT(angleBetween(cameraObject.node().rotation(), eulerToQuat({0, 45, 75})), 0.01f);
}

TEST_F(CameraRigTest, DestroyedTargetStopsTheRigWithoutHarm) {
    VirtualCamera& v = rig("Rig", 10);
    SceneObject& target = scene.createObject("Target");
    target.node().setPosition({3, 0, 0});
    v.follow = &target.node();
    v.body.bindingMode = BindingMode::WorldSpace;
    v.body.followOffset = {0, 1, 0};
    frame();
    expectNear(v.node().position(), {3, 1, 0}, 1e-5f);
    // Destroyed while the rig still refers to its node. Two frames follow, so the rig is updated
    // again after the one in which the target goes.
    scene.destroy(target);
    frame();
    frame();
    // The follow reference turns false by itself once its node is gone; the test never clears it.
    // The rig then stays at its last goal, (3, 0, 0) plus (0, 1, 0).
    EXPECT_FALSE(v.follow);
    expectNear(v.node().position(), {3, 1, 0}, 1e-5f);
}

TEST_F(CameraRigTest, DampedFollowEasesTowardItsGoalWithoutOvershoot) {
    VirtualCamera& v = rig("Rig", 10);
    v.follow = &runner.node();
    v.body.bindingMode = BindingMode::WorldSpace;
    v.body.followOffset = {0, 0, -5};
    v.body.damping = {0.5f, 0.5f, 0.5f};
    frame();  // the first frame goes straight to the goal
    expectNear(v.node().position(), {0, 0, -5}, 1e-5f);
    runner.node().setPosition({10, 0, 0});
    // After the 10 m jump, one frame has to move the rig by more than nothing and less than 2 m.
    // The lower bound rules out a rig that stands still, the upper one a rig that snaps to its
    // goal.
    frame();
    const float x = v.node().position().x;
    EXPECT_GT(x, 0.0f);
    EXPECT_LT(x, 2.0f);
    float previous = x;
    // Each frame is compared with the one before, so a single step back or past 10 fails at once.
    // An end check alone would miss an overshoot that had settled again.
    for (int i = 0; i < 90; ++i) {
        frame();
        ASSERT_GE(v.node().position().x, previous);
        ASSERT_LE(v.node().position().x, 10.0f);
        previous = v.node().position().x;
    }
    EXPECT_NEAR(previous, 10.0f, 0.01f) << "nearly there after 1.5 s of a 0.5 s damping";
}

TEST_F(CameraRigTest, TheBrainSeesThisFramesRigPoseWhateverTheLateUpdateOrder) {
    // The rig is created after the brain, so its own lateUpdate runs after the brain's.
    VirtualCamera& v = rig("Late Rig", 10);
    v.follow = &runner.node();
    v.body.bindingMode = BindingMode::WorldSpace;
    v.body.followOffset = {0, 1, 0};
    // The target moves before each frame, so a brain that copied the rig's previous pose would
    // stay 1 m behind in z on the second and third passes.
    for (float z : {1.0f, 2.0f, 3.0f}) {
        runner.node().setPosition({0, 0, z});
        frame();
        expectNear(cameraObject.node().position(), {0, 1, z}, 1e-5f);
    }
}

TEST(CameraBrainTest, WithoutARigNothingMovesAndWithoutACameraTheLensIsKept) {
    Engine engine;
    SceneObject& cam = engine.scene().createObject("Cam");
    auto& brain = cam.addComponent<CameraBrain>();
    cam.node().setPosition({1, 2, 3});
    engine.tick(kFrame);
    // With no rig there is no live camera, and the object keeps the position it was given by hand.
    EXPECT_EQ(brain.liveCamera(), nullptr);
    EXPECT_EQ(cam.node().position(), Vec3(1, 2, 3));
    SceneObject& r = engine.scene().createObject("Rig");
    auto& v = r.addComponent<VirtualCamera>();
    v.lens.fieldOfView = 33.0f;
    engine.tick(kFrame);
    // This object has no Camera component to write to, yet the brain still takes the rig's lens
    // and reports it.
    EXPECT_EQ(brain.fieldOfView(), 33.0f);
    EXPECT_EQ(VirtualCameraRegistry::of(engine).cameras().size(), 1u);
    engine.scene().destroy(r);
    // The registry is read after a further tick, once the destroyed rig has had a frame in which
    // to leave it.
    engine.tick(kFrame);
    EXPECT_TRUE(VirtualCameraRegistry::of(engine).cameras().empty());
}

TEST(CameraRigContentTest, ARigAndBrainFromATemplate) {
    Engine engine;
    // Both sets of components are registered before parsing, because the parser is handed this
    // registry along with the text.
    ComponentRegistry registry;
    registerRenderAndUiComponents(registry);
    registerKitComponents(registry);
    const Template t = parseTemplate(R"({"name": "Root", "children": [
        {"name": "Main Camera", "components": [{"Camera": {"fieldOfView": 80}}, "CameraBrain"]},
        {"name": "Runner", "position": [0, 0, 10]},
        {"name": "Rig", "components": [{"VirtualCamera": {
            "priority": 11, "lens": {"fieldOfView": 50, "nearClipPlane": 0.1, "farClipPlane": 500},
            "follow": "Root/Runner", "lookAt": "Root/Runner",
            "body": {"followOffset": [0, 0, 0], "bindingMode": "WorldSpace", "damping": [0, 0, 0]},
            "followOffset": [0, 2, -5],
            "aim": {"trackedObjectOffset": [0, 1, 0], "damping": 0}}}]}]})",
                                     "rig.json", registry, engine.layers());
    SceneObject* root = instantiate(t, engine.scene());
    ASSERT_NE(root, nullptr);
    auto* rig = root->node().find("Rig")->sceneObject().getComponent<VirtualCamera>();
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(rig->priority, 11);
    EXPECT_EQ(rig->lens.nearClipPlane, 0.1f);
    EXPECT_EQ(rig->body.bindingMode, BindingMode::WorldSpace);
    EXPECT_EQ(rig->aim.trackedObjectOffset, Vec3(0, 1, 0));
    engine.tick(kFrame);
    SceneObject& cam = root->node().find("Main Camera")->sceneObject();
    // The template gives the offset twice, as zeros inside the body and as (0, 2, -5) beside it.
    // Added to the runner at (0, 0, 10), the second gives (0, 2, 5), while the zeros would have
    // put the camera on the runner itself.
    expectNear(cam.node().position(), {0, 2, 5}, 1e-5f, "the later followOffset wins");
    // The camera's own entry asks for 80, so reading 50 shows that the rig's lens replaced it on
    // the first tick.
    EXPECT_EQ(cam.getComponent<Camera>()->fieldOfView(), 50.0f);
    EXPECT_EQ(cam.getComponent<Camera>()->farClipPlane(), 500.0f);
}

}  // namespace
}  // namespace engine
