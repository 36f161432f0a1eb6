/*
 * Tests the television with its cord and plug, the sparking plug by itself, and the hook rope, all
 * by stepping a real engine in 1/60 s frames. Most scenes are built in code or from JSON in the
 * test; the last one loads the game's own content. Much of the behaviour is delayed, so many tests
 * look just before and just after a deadline. The tests also interrupt a pending step by
 * disabling, detaching or destroying, since such a step must not act on something that is gone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/component_registry.h"
#include "engine/assets/content_library.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/open_content.h"
#include "engine/assets/template.h"
#include "engine/assets/template_parser.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/kits/register_kits.h"
#include "engine/kits/rope/particle_rope.h"
#include "engine/kits/rope/rope_extruded_renderer.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/register_physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/ui/register_render_ui.h"
#include "game/flow/game_controller.h"
#include "game/flow/game_sounds.h"
#include "game/props/particle_auto_destroy.h"
#include "game/props/plug.h"
#include "game/props/rope.h"
#include "game/props/tv.h"
#include "game/register_components.h"
#include "tests/engine/assets/temp_dir.h"
#include "tests/engine/audio/wav_fixture.h"

using namespace game;

namespace {

using engine::Vec3;

constexpr float kFrame = 1.0f / 60.0f;

// Holds a registry and library filled by the engine and game registration calls, so that JSON in a
// test can name engine and game components alike.
class PropsRopeTest : public ::testing::Test {
  protected:
    PropsRopeTest() {
        engine::registerRenderAndUiComponents(registry);
        engine::registerKitComponents(registry);
        engine::registerPhysicsComponents(registry);
        game::registerComponents(registry);
        engine::addRenderAndUiLoaders(library);
    }
    // The scene is emptied while the registry, library and engine still exist; the static
    // controller reference is cleared afterwards so that it does not carry over to the next test.
    ~PropsRopeTest() override {
        scene().destroyAll();
        scene().flushDestroyed();
        GameController::ins = nullptr;
    }

    engine::Scene& scene() { return engine.scene(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.tick(kFrame);
    }
    // Rounding matters because the quotient may land just below a whole number, and a plain cast
    // would then lose a frame. For example, 0.45 s gives 27 frames and 0.1 s gives 6.
    void run(float seconds) { frames(static_cast<int>(std::lround(seconds / kFrame))); }

    std::shared_ptr<const engine::Template> parse(std::string_view json) {
        return std::make_shared<const engine::Template>(
            engine::parseTemplate(json, "in-code template", registry, engine.layers(), &library));
    }
    // The parsed template lives only until the instantiate call is done; the returned object
    // belongs to the scene.
    engine::SceneObject& build(std::string_view json) {
        engine::SceneObject* o = engine::instantiate(*parse(json), scene());
        EXPECT_NE(o, nullptr);
        return *o;
    }

    /// A controller that never woke (no goods table needed), giving the spark template.
    void addController() {
        engine::SceneObject& o = scene().createObject("GameController");
        o.setActive(false);
        auto& controller = o.addComponent<GameController>();
        // The template is written as a non-looping World effect, the opposite of what the plug
        // should make of it. Glow has the same two settings, so a test can tell whether children
        // were changed too.
        controller.TvSparkEffectTemplate = parse(R"({"name": "Spark", "components": [
            {"ParticleSystem": {"looping": false, "simulationSpace": "World", "duration": 0.3}}],
            "children": [{"name": "Glow", "components": [
                {"ParticleSystem": {"looping": false, "simulationSpace": "World"}}]}]})");
        GameController::ins = engine::Ref<GameController>(controller);
    }

    /// Sparks alive under `plug` (children named after the template).
    static int sparks(const Plug& plug) {
        int n = 0;
        // Looks at direct children only and leaves out those already marked for destruction, which
        // may still be in the list.
        for (const engine::Node* child : plug.node().children())
            n += child->sceneObject().name() == "Spark" && !child->sceneObject().isDestroying();
        return n;
    }

    /// A TV 1 m over a floor with a 0.6 m cord from its back to a kinematic plug beside it.
    Tv& buildTv() {
        // The box is 1 m high with its centre at -0.5, which puts the top of the floor at height
        // 0.
        engine::SceneObject& floor = scene().createObject("Floor");
        floor.node().setPosition({0, -0.5f, 0});
        floor.addComponent<engine::BoxCollider>().setSize({10, 1, 10});
        // The cord's two points are 0.6 m apart, and the second one coincides with the plug's
        // place, so nothing is stretched at the start. Pin particle -1 means the last one, tied to
        // the plug. The cord is written disabled, since switching it on is the TV's job.
        engine::SceneObject& root = build(R"({
            "name": "Tv", "position": [0, 1, 0],
            "components": [{"BoxCollider": {"size": [0.4, 0.3, 0.3]}},
                           {"Tv": {"plugRig": "./Body/Plug", "rope": "./Cord"}}],
            "children": [
                {"name": "Cord", "components": [
                    {"ParticleRope": {"enabled": false, "points": [[0, 0, 0.15], [0.6, 0, 0.15]],
                                      "resolution": 20, "thickness": 0.02,
                                      "pins": [{"particle": 0, "collider": "Tv",
                                                "offset": [0, 0, 0.15]},
                                               {"particle": -1, "collider": "Tv/Body/Plug"}]}},
                    "RopeExtrudedRenderer"]},
                {"name": "Body", "children": [
                    {"name": "Plug", "position": [0.6, 0, 0.15], "components": [
                        {"Rigidbody": {"isKinematic": true, "mass": 0.1}},
                        {"BoxCollider": {"size": [0.05, 0.05, 0.05]}}, "Plug"]}]}]
        })");
        return *root.getComponent<Tv>();
    }

    // The registry and library are declared before the engine, so they are destroyed after it.
    engine::ComponentRegistry registry;
    engine::ContentLibrary library{HR_FIXTURES_DIR};
    engine::Engine engine;
};

// --- TV ------------------------------------------------------------------------------------------

TEST_F(PropsRopeTest, TheCordComesOnHalfASecondAfterTheRiseAndThePlugDrops) {
    Tv& tv = buildTv();
    // Keeps its own reference to the plug, because the drop takes the plug out of the TV's
    // hierarchy.
    engine::Ref<engine::Rigidbody> plug = tv.plugRig;
    ASSERT_TRUE(plug);
    frames(1);
    tv.AppearRope();
    // 27 frames, and six more below make 33, or 0.55 s, so the two groups of checks stand on
    // either side of the half second.
    run(0.45f);
    EXPECT_FALSE(tv.rope->enabled()) << "not yet";
    EXPECT_TRUE(plug->isKinematic());
    EXPECT_EQ(plug->node().parent()->sceneObject().name(), "Body");

    run(0.1f);
    EXPECT_TRUE(tv.rope->enabled());
    EXPECT_TRUE(tv.rope->isSimulated());
    EXPECT_FALSE(plug->isKinematic());
    EXPECT_EQ(plug->node().parent(), nullptr) << "only the cord ties it to the TV now";
    // The plug starts at height 1 and has fallen for about 0.05 s at most, which at ordinary
    // gravity is only a centimetre or so.
    EXPECT_GT(plug->node().position().y, 0.9f) << "world pose kept, falling from there";

    run(3.0f);
    const Vec3 at = plug->node().position();
    // The socket is at height 1, so a plug hanging straight down on 0.6 m of cord comes to rest
    // near 0.4, between the two height limits. The length check allows 5% of stretch.
    const Vec3 socket = tv.node().transformPoint({0, 0, 0.15f});
    EXPECT_LT(at.y, 0.6f) << "dropped";
    EXPECT_LT(glm::length(at - socket), 0.6f * 1.05f) << "hangs on the cord";
    EXPECT_GT(at.y, 0.2f) << "the 0.6 m cord keeps it off the floor";
}

TEST_F(PropsRopeTest, DeactivatingOrDisablingTheTvFirstKeepsTheCordOff) {
    // Each case pairs a way to stop the TV with the way to bring it back. The lambdas capture
    // nothing, which is what lets them be stored as plain function pointers.
    struct Case {
        const char* name;
        void (*interrupt)(Tv&);
        void (*resume)(Tv&);
    };
    const Case cases[] = {
        {"deactivated", [](Tv& tv) { tv.sceneObject().setActive(false); },
         [](Tv& tv) { tv.sceneObject().setActive(true); }},
        {"component disabled", [](Tv& tv) { tv.setEnabled(false); },
         [](Tv& tv) { tv.setEnabled(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tv& tv = buildTv();
        engine::Ref<engine::Rigidbody> plug = tv.plugRig;
        frames(1);
        tv.AppearRope();
        // 0.2 s is well inside the half-second delay, so the cord's start is still pending when
        // the TV is interrupted.
        run(0.2f);
        c.interrupt(tv);
        run(0.1f);
        c.resume(tv);
        // Another full second goes by after resuming, longer than the whole delay, so a delay that
        // was merely paused or started again would show up here.
        run(1.0f);
        EXPECT_FALSE(tv.rope->enabled()) << "the delay belonged to the TV";
        EXPECT_TRUE(plug->isKinematic());
        EXPECT_TRUE(plug->sceneObject().activeInHierarchy()) << "the plug is back with its TV";
        // Clears the floor, TV and plug so that the next case does not meet objects of the same
        // names.
        scene().destroyAll();
        scene().flushDestroyed();
    }
}

TEST_F(PropsRopeTest, AFreePlugGoesAwayAndComesBackWithItsTv) {
    Tv& tv = buildTv();
    engine::Ref<engine::Rigidbody> plug = tv.plugRig;
    frames(1);
    tv.AppearRope();
    run(1.0f);
    // Makes sure the plug is really free; as a child it would be hidden with the TV anyway and the
    // checks below would prove nothing.
    ASSERT_EQ(plug->node().parent(), nullptr);
    tv.sceneObject().setActive(false);
    // The object's own flag is read because a root has no parent to inherit from: the TV must have
    // switched the plug off itself.
    EXPECT_FALSE(plug->sceneObject().activeSelf()) << "hidden with the TV though not its child";
    tv.sceneObject().setActive(true);
    EXPECT_TRUE(plug->sceneObject().activeSelf());
}

TEST_F(PropsRopeTest, ThePlugIsDestroyedWithItsTv) {
    // Under the TV, the plug goes as part of the hierarchy. After the drop it is a root object, so
    // the TV has to take it along explicitly.
    for (bool dropped : {false, true}) {
        SCOPED_TRACE(dropped ? "after the drop" : "still under the TV");
        Tv& tv = buildTv();
        engine::Ref<engine::Rigidbody> plug = tv.plugRig;
        frames(1);
        if (dropped) {
            tv.AppearRope();
            run(1.0f);
        }
        scene().destroy(tv.sceneObject());
        frames(1);
        // The reference turns false once its target is gone, so it can be tested without touching
        // the dead object.
        EXPECT_FALSE(plug) << "gone";
        frames(5);  // nothing left behind trips over the dead cord or plug
        scene().destroyAll();
        scene().flushDestroyed();
    }
}

// --- Plug ----------------------------------------------------------------------------------------

TEST_F(PropsRopeTest, ASparkIsALoopingLocalEffectUnderThePlugThatCleansItselfUp) {
    addController();
    engine::SceneObject& o = scene().createObject("Plug");
    o.node().setPosition({3, 0, 0});
    Plug& plug = o.addComponent<Plug>();
    frames(1);
    // Both calls fall in the same frame. The first starts the effect and sets the 0.2 s wait, and
    // the second finds that wait still running and adds nothing.
    plug.GenSparkEffect();
    plug.GenSparkEffect();
    ASSERT_EQ(sparks(plug), 1) << "the second is within the interval";
    EXPECT_FLOAT_EQ(plug.RemainTime(), 0.2f);
    engine::SceneObject& spark = plug.node().child(0)->sceneObject();
    // The plug stands at x = 3, so a local position of zero means the spark sits on the plug and
    // not at the world origin.
    EXPECT_EQ(spark.node().localPosition(), Vec3(0.0f));
    const auto* system = spark.getComponent<engine::ParticleSystem>();
    EXPECT_TRUE(system->looping);
    EXPECT_EQ(system->simulationSpace, engine::ParticleSimulationSpace::Local);
    const auto* glow = spark.node().child(0)->sceneObject().getComponent<engine::ParticleSystem>();
    EXPECT_FALSE(glow->looping) << "only the root's systems are changed";
    EXPECT_NE(spark.getComponent<ParticleAutoDestroy>(), nullptr);

    // 57 frames here and six more below make 1.05 s, so the two counts lie on either side of the
    // one-second lifetime.
    run(0.95f);
    EXPECT_EQ(sparks(plug), 1);
    run(0.1f);
    EXPECT_EQ(sparks(plug), 0) << "removed a second after it started";
}

// Seen every 0.2 s, heard once: as the plug strikes the ground.
TEST_F(PropsRopeTest, APlugLyingOnTheGroundSparksEveryIntervalWithAboutFiveAlive) {
    addController();
    const testing_files::TempDir scratch{"hr_plug_sounds"};
    const std::filesystem::path sounds = scratch.path() / "hr_plug_sounds";
    // The sound file is written under the name the game looks up, so the audio system has
    // something to start and record.
    audio_testing::writeSounds(sounds, std::vector<std::string_view>{soundName(Sound::TvSparks)});
    engine::Audio::of(engine).setSoundFolder(sounds);
    engine::SceneObject& floor = scene().createObject("Floor");
    floor.node().setPosition({0, -0.5f, 0});
    floor.addComponent<engine::BoxCollider>().setSize({10, 1, 10});
    engine::SceneObject& o = scene().createObject("Plug");
    // The box is 0.1 m high, so a centre at 0.05 puts its underside right on the floor and contact
    // begins at once.
    o.node().setPosition({0, 0.05f, 0});
    o.addComponent<engine::Rigidbody>().setMass(0.1f);
    o.addComponent<engine::BoxCollider>().setSize({0.1f, 0.1f, 0.1f});
    Plug& plug = o.addComponent<Plug>();

    int started = 0;
    int mostAlive = 0;
    int before = 0;
    for (int i = 0; i < 60 * 3; ++i) {
        frames(1);
        const int alive = sparks(plug);
        // The first second is left out of this maximum, since sparks live for a second and their
        // number is still building up until then. After that, a 1 s life and a 0.2 s interval give
        // about 5 at a time.
        if (i >= 60)
            mostAlive = std::max(mostAlive, alive);
        // Counts only rises in the number alive. A spark that starts in the frame in which another
        // one ends leaves the number unchanged and is missed, so the lower bound below lies under
        // the nominal 3 / 0.2 = 15.
        started += alive > before ? alive - before : 0;
        before = alive;
    }
    EXPECT_GE(started, 13) << "one about every 0.2 s over 3 s of contact";
    EXPECT_LE(started, 16);
    EXPECT_GE(mostAlive, 4);
    EXPECT_LE(mostAlive, 6);
    // One entry for about fifteen sparks: the sound goes with the impact and not with each effect.
    EXPECT_EQ(engine::Audio::of(engine).started(), std::vector<std::string>{"tv_sparks"});
    std::filesystem::remove_all(sounds);
}

TEST_F(PropsRopeTest, APlugWithoutAControllerOnlyCoolsDown) {
    engine::SceneObject& o = scene().createObject("Plug");
    Plug& plug = o.addComponent<Plug>();
    plug.genSparkInterval1 = 0.1f;
    frames(1);
    // There is no controller to take a template from, so no child appears, but the wait is still
    // started.
    plug.GenSparkEffect();
    EXPECT_EQ(o.node().childCount(), 0);
    EXPECT_GT(plug.RemainTime(), 0);
    // Six frames use up the 0.1 s; the seventh covers a rounding remainder that could leave the
    // timer slightly above 0.
    frames(7);
    EXPECT_LE(plug.RemainTime(), 0) << "ready again";
    EXPECT_GT(plug.RemainTime(), -kFrame) << "only just below 0";
}

// --- Rope ----------------------------------------------------------------------------------------

class HookRopeTest : public PropsRopeTest {
  protected:
    HookRopeTest() {
        engine::SceneObject& c = scene().createObject("Character");
        // Kinematic, so the character stays at the origin and gives the near end of the rope a
        // fixed point to hold to.
        c.addComponent<engine::Rigidbody>().setIsKinematic(true);
        character = &c.addComponent<engine::SphereCollider>();
        character->setRadius(0.3f);

        engine::SceneObject& o = scene().createObject("Hook Rope");
        o.node().setPosition({0, 1, 0});
        // The object is inactive while its fields are set, because the rope and renderer are made
        // when it wakes and take the section from here. Set afterwards, the section would come too
        // late.
        o.setActive(false);
        hook = &o.addComponent<Rope>();
        hook->character = engine::Ref<engine::Collider>(character);
        hook->section = engine::RopeSection{5, 0.5f};
        o.setActive(true);

        target = &scene().createObject("Target").node();
        // The target is level with the hook object and 4 m ahead. Its box is 2 m deep, so it spans
        // z = 3 to 5.
        target->setPosition({0, 1, 4});
        target->sceneObject().addComponent<engine::BoxCollider>().setSize({2, 2, 2});
    }

    engine::MeshRenderer& meshRenderer() const {
        return *hook->sceneObject().getComponent<engine::MeshRenderer>();
    }

    engine::SphereCollider* character = nullptr;
    Rope* hook = nullptr;
    engine::Node* target = nullptr;
};

TEST_F(HookRopeTest, CreationAddsAHiddenRopeAndItsRenderer) {
    ASSERT_TRUE(hook->rope);
    EXPECT_FLOAT_EQ(hook->rope->maxBending, 0.02f);
    EXPECT_EQ(hook->rope->particleCount(), 0) << "no blueprint yet";
    const auto* renderer = hook->sceneObject().getComponent<engine::RopeExtrudedRenderer>();
    ASSERT_NE(renderer, nullptr);
    // Five sides come from the section that the fixture set before activation.
    EXPECT_EQ(renderer->section.sides, 5);
    EXPECT_EQ(renderer->uvScale, engine::Vec2(1, 5));
    EXPECT_FALSE(renderer->normalizeV);
    EXPECT_FLOAT_EQ(renderer->uvAnchor, 1.0f);
    EXPECT_FALSE(meshRenderer().enabled());
}

TEST_F(HookRopeTest, AttachingBuildsPinsAndShowsTheRopeAFrameLater) {
    frames(1);
    // Attaching only records the target in this call. The next frame brings the particles and
    // pins, and the one after that shows the mesh, so the checks below advance frame by frame.
    hook->AttachHook(target);
    EXPECT_EQ(hook->hookAttachmentTf.get(), target);
    EXPECT_EQ(hook->rope->particleCount(), 0) << "generation is awaited first";

    frames(1);  // generation done: blueprint assigned and pinned
    // 4 m times 0.5 gives two segments, and two segments need three particles.
    ASSERT_EQ(hook->rope->particleCount(), 3) << "4 m at half a particle per metre";
    ASSERT_EQ(hook->rope->activePins().size(), 2u);
    const engine::RopePin& nearPin = hook->rope->activePins()[0];
    const engine::RopePin& farPin = hook->rope->activePins()[1];
    // Pins store solver indices, not positions along the rope, so the expected values go through
    // `solverIndex`.
    EXPECT_EQ(nearPin.particle, hook->rope->solverIndex(0));
    EXPECT_EQ(nearPin.collider.get(), character);
    EXPECT_EQ(farPin.particle, hook->rope->solverIndex(2));
    EXPECT_EQ(farPin.collider.get(), target->sceneObject().getComponent<engine::Collider>());
    EXPECT_EQ(farPin.offset, Vec3(0.0f));
    EXPECT_EQ(hook->rope->particleRadius(0), 0.25f) << "half the thickness";
    EXPECT_FALSE(meshRenderer().enabled());

    frames(1);
    EXPECT_TRUE(meshRenderer().enabled());
    run(1.0f);
    // The character is at the origin, a metre below the hook object, so the near end must have
    // moved to the character and not stayed where the rope was made.
    EXPECT_LT(glm::length(hook->rope->particlePosition(0) - Vec3(0, 0, 0)), 1e-3f)
        << "the near end on the character";
    EXPECT_LT(glm::length(hook->rope->particlePosition(2) - Vec3(0, 1, 4)), 1e-3f)
        << "the far end on the target";
}

TEST_F(HookRopeTest, DetachingRightAfterAttachingLeavesTheRopeHiddenAndEmpty) {
    frames(1);
    hook->AttachHook(target);
    // Detached in the same frame, before the awaited generation has delivered anything; the frames
    // that follow would reveal a routine that carried on regardless.
    hook->DetachHook();
    frames(5);
    EXPECT_EQ(hook->rope->particleCount(), 0);
    EXPECT_FALSE(meshRenderer().enabled());
    EXPECT_FALSE(hook->hookAttachmentTf);

    // Between the routine's second and third step as well.
    hook->AttachHook(target);
    frames(1);
    ASSERT_GT(hook->rope->particleCount(), 0);
    // Here the particles exist but the mesh is still hidden. Detaching must remove the particles
    // and also stop the pending step that would show the mesh.
    hook->DetachHook();
    frames(5);
    EXPECT_EQ(hook->rope->particleCount(), 0);
    EXPECT_FALSE(meshRenderer().enabled());
}

TEST_F(HookRopeTest, AttachingAgainRebuildsForTheNewTarget) {
    frames(1);
    hook->AttachHook(target);
    frames(3);
    engine::Node& other = scene().createObject("Other").node();
    other.setPosition({0, 1, 10});
    other.sceneObject().addComponent<engine::BoxCollider>();
    // There is no detach in between: the new attachment itself has to replace the old particles,
    // pins and target.
    hook->AttachHook(&other);
    frames(3);
    // 10 m times 0.5 gives five segments, hence six particles.
    EXPECT_EQ(hook->rope->particleCount(), 6) << "10 m at half a particle per metre";
    EXPECT_EQ(hook->rope->activePins()[1].collider.get(),
              other.sceneObject().getComponent<engine::Collider>());
    EXPECT_TRUE(meshRenderer().enabled());
}

TEST_F(HookRopeTest, AHookOnTheRopesOwnOriginStaysFinite) {
    frames(1);
    engine::Node& here = scene().createObject("Here").node();
    // This is the hook object's own position, so the rope has length zero. The particle count must
    // not drop below two, and a direction taken from a zero length could turn positions into NaN,
    // which the loop looks for.
    here.setPosition({0, 1, 0});
    here.sceneObject().addComponent<engine::BoxCollider>();
    hook->AttachHook(&here);
    frames(10);
    ASSERT_EQ(hook->rope->particleCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const Vec3 p = hook->rope->particlePosition(i);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }
}

TEST_F(HookRopeTest, LaunchingPinsToTheHitNodesOriginNotTheHitPoint) {
    engine::SceneObject& cam = scene().createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.node().setPosition({0, 1, -10});
    cam.addComponent<engine::Camera>();
    frames(1);

    // A click ends with the finger lifted: the pointer is where it was last seen.
    engine::Input& input = engine::Input::of(engine);
    // Pressed for one frame and released in the next, so the launch has to work from the last
    // known pointer position, with no finger down.
    input.pushFinger(0, {540, 960}, true);
    frames(1);
    input.pushFinger(0, {540, 960}, false);
    frames(1);
    hook->LaunchHook();
    ASSERT_TRUE(hook->HookAttachment().has_value());
    // The ray comes from z = -10 and meets the box at 4 - 1 = 3.
    EXPECT_NEAR(hook->HookAttachment()->point.z, 3.0f, 1e-3f) << "the target's front face";
    EXPECT_EQ(hook->hookAttachmentTf.get(), target);
    frames(3);
    ASSERT_EQ(hook->rope->activePins().size(), 2u);
    // A zero offset pins the rope to the target's centre at z = 4, although the recorded hit is at
    // z = 3.
    EXPECT_EQ(hook->rope->activePins()[1].offset, Vec3(0.0f));
    run(0.5f);
    EXPECT_LT(glm::length(hook->rope->particlePosition(hook->rope->particleCount() - 1) -
                          target->position()),
              1e-3f);
}

TEST_F(HookRopeTest, ALaunchThatHitsNothingChangesNothing) {
    engine::SceneObject& cam = scene().createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.node().setPosition({0, 1, -10});
    cam.node().setEulerAngles({0, 180, 0});  // looking away from the target
    cam.addComponent<engine::Camera>();
    frames(1);
    hook->LaunchHook();
    // Three frames would be enough for a successful launch to build and show the rope, so one
    // started by mistake would be noticed.
    frames(3);
    EXPECT_FALSE(hook->HookAttachment().has_value());
    EXPECT_FALSE(hook->hookAttachmentTf);
    EXPECT_EQ(hook->rope->particleCount(), 0);
    EXPECT_FALSE(meshRenderer().enabled());
}

TEST_F(HookRopeTest, ATargetDestroyedWhileAttachingLeavesTheFarEndFree) {
    frames(1);
    hook->AttachHook(target);
    // The target goes while generation is still awaited, so the routine must cope with an empty
    // reference when it comes to pin the far end.
    scene().destroy(target->sceneObject());
    frames(3);
    EXPECT_FALSE(hook->hookAttachmentTf);
    // The rope is still built with both pins. The second keeps its place in the list but has no
    // collider.
    ASSERT_EQ(hook->rope->activePins().size(), 2u);
    EXPECT_FALSE(hook->rope->activePins()[1].collider) << "a pin holding nothing";
    run(1.0f);
    // The far end was laid out towards height 1; with nothing holding it, gravity pulls it down
    // while the near end stays on the character.
    EXPECT_LT(hook->rope->particlePosition(hook->rope->particleCount() - 1).y, 0.5f)
        << "the far end falls";
}

TEST_F(HookRopeTest, DestroyingTheHookWhileAttachingIsHarmless) {
    frames(1);
    hook->AttachHook(target);
    // Destroys the owner of a routine that is still waiting. Getting through the next frames
    // without a crash is the whole check.
    scene().destroy(hook->sceneObject());
    frames(5);
    SUCCEED();
}

}  // namespace

TEST_F(PropsRopeTest, TheHookRopeTakesItsSceneFields) {
    engine::SceneObject& root = build(R"({
        "name": "Hook", "components": [
            {"Rope": {"character": "Hook/Hand", "section": {"sides": 7, "radius": 0.4},
                      "thickness": 0.2, "material": null}}],
        "children": [{"name": "Hand", "components": ["SphereCollider"]}]})");
    const Rope& hook = *root.getComponent<Rope>();
    // The path starts with the root's own name, and the sphere is found through its base type
    // Collider.
    EXPECT_EQ(hook.character.get(),
              root.node().find("Hand")->sceneObject().getComponent<engine::Collider>());
    EXPECT_FLOAT_EQ(hook.thickness, 0.2f);
    EXPECT_EQ(root.getComponent<engine::RopeExtrudedRenderer>()->section.sides, 7)
        << "handed to the renderer on creation";
    EXPECT_FALSE(hook.hookAttachmentTf);
}

// --- The TV with cord in content -----------------------------------------------------------------

class TvContentTest : public ::testing::Test {
  protected:
    // Uses the game's real content folder in place of the test fixtures. Components and loaders
    // are registered before the content is opened, so that step has the full set to work with.
    TvContentTest() : library(std::string(HR_SOURCE_DIR) + "/content") {
        engine::registerRenderAndUiComponents(registry);
        engine::registerKitComponents(registry);
        engine::registerPhysicsComponents(registry);
        game::registerComponents(registry);
        engine::addRenderAndUiLoaders(library);
        engine::addKitLoaders(library);
        engine::openContent(engine, library, registry);
    }
    ~TvContentTest() override {
        engine.scene().destroyAll();
        engine.scene().flushDestroyed();
        GameController::ins = nullptr;
    }
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i)
            engine.tick(kFrame);
    }

    engine::ComponentRegistry registry;
    engine::ContentLibrary library;
    engine::Engine engine;
};

TEST_F(TvContentTest, TheTvTemplateDropsItsPlugOntoTheRoadWhereItSparks) {
    engine::SceneObject& c = engine.scene().createObject("GameController");
    c.setActive(false);
    auto& controller = c.addComponent<GameController>();
    // The spark effect also comes from content; its name, "Tv Spark", is the one counted under the
    // plug further down.
    controller.TvSparkEffectTemplate = library.load<engine::Template>("Effects/Tv Spark");
    GameController::ins = engine::Ref<GameController>(controller);
    engine::SceneObject& road = engine.scene().createObject("Road");
    road.node().setPosition({0, -0.5f, 0});
    road.addComponent<engine::BoxCollider>().setSize({10, 1, 10});

    engine::SceneObject* tvObject =
        engine::instantiate(*library.load<engine::Template>("Goods/Goods5"), engine.scene(),
                            Vec3(0, 0.3f, 0), engine::Quat(1, 0, 0, 0));
    ASSERT_NE(tvObject, nullptr);
    Tv& tv = *tvObject->getComponent<Tv>();
    ASSERT_TRUE(tv.plugRig);
    ASSERT_TRUE(tv.rope);
    // A separate reference to the plug, because `tv` can no longer be used once the object is
    // destroyed at the end.
    engine::Ref<engine::Rigidbody> plug = tv.plugRig;
    EXPECT_FALSE(tv.rope->enabled());
    // The cord already has its particles and both pins while disabled, so enabling it only has to
    // start the simulation.
    EXPECT_GT(tv.rope->particleCount(), 10);
    EXPECT_EQ(tv.rope->activePins().size(), 2u);

    tv.AppearRope();
    // Covers the half-second delay and leaves about 2.5 s for the plug to fall and build up a
    // steady number of sparks.
    run(3.0f);
    EXPECT_TRUE(tv.rope->isSimulated());
    const Vec3 socket = tvObject->node().transformPoint({0.08f, -0.02f, 0.3f});
    const Vec3 at = plug->node().position();
    EXPECT_LT(at.y, 0.1f) << "on the road";
    EXPECT_LT(glm::length(at - socket), 0.4f) << "still on its cord";
    int sparks = 0;
    for (const engine::Node* child : plug->node().children())
        sparks += child->sceneObject().name() == "Tv Spark";
    // Around five would be alive at a steady rate; three leaves room for the time of landing and
    // for frames where sparks overlap less.
    EXPECT_GE(sparks, 3) << "sparking while it lies there";
    // What the drawing backend does before a drawn frame.
    tv.rope->sceneObject().getComponent<engine::RopeExtrudedRenderer>()->refreshBeforeDraw();
    // No frame is drawn in this test, so the mesh is filled only by the explicit refresh above.
    EXPECT_GT(
        tv.rope->sceneObject().getComponent<engine::MeshFilter>()->sharedMesh()->vertexCount(), 0)
        << "the cord is drawn";

    // From here on `tv` and `tvObject` point to a dying object, and only the plug reference may
    // still be read.
    engine.scene().destroy(*tvObject);
    run(0.1f);
    EXPECT_FALSE(plug) << "the plug goes with its TV";
}
