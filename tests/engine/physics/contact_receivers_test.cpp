// Who receives a contact event: every component whose class handles it, whenever it joined,
// on the collider's object and on its body's object, and nobody else.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/assets/template_parser.h"
#include "engine/physics/register_physics.h"
#include "physics_fixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace engine::testing {
namespace {

/// Logs "<label>:<Event>:<other>" from the hooks it overrides and from no others.
class Listener : public Component {
  public:
    void setLog(std::vector<std::string>& log, std::string label) {
        log_ = &log;
        label_ = std::move(label);
    }
    /// Point counts of the collision events received, in order.
    std::vector<std::size_t> pointCounts;

  protected:
    void note(const char* event, Collider& other) {
        if (log_)
            log_->push_back(label_ + ":" + event + ":" + other.sceneObject().name());
    }
    void note(const char* event, const Collision& c) {
        pointCounts.push_back(c.contacts.size());
        note(event, *c.collider);
    }

  private:
    std::vector<std::string>* log_ = nullptr;
    std::string label_;
};

class EntersOnly : public Listener {
  public:
    void onTriggerEnter(Collider& other) override { note("TriggerEnter", other); }
    void onCollisionEnter(const Collision& c) override { note("CollisionEnter", c); }
};

class ExitsOnly : public Listener {
  public:
    void onTriggerExit(Collider& other) override { note("TriggerExit", other); }
    void onCollisionExit(const Collision& c) override { note("CollisionExit", c); }
};

class CollisionStaysOnly : public Listener {
  public:
    void onCollisionStay(const Collision& c) override { note("CollisionStay", c); }
};

/// Its hooks are out of the mask check's sight; it must hear them all the same.
class PrivateHooks : public Listener {
    void onTriggerStay(Collider& other) override { note("TriggerStay", other); }
    void onCollisionStay(const Collision& c) override { note("CollisionStay", c); }
};

/// Knows nothing about contacts.
class Bystander : public Component {};

class ContactReceiversTest : public PhysicsTest {
  protected:
    template <class T>
    T& listen(SceneObject& o, const std::string& label) {
        auto& l = o.addComponent<T>();
        l.setLog(log, label);
        return l;
    }
    /// A box that starts resting on a static floor and stays there (gravity on).
    SceneObject& restingBox(const std::string& name) {
        staticBox("floor", {0, -0.5f, 0}, {10, 1, 10});
        return bodyBox(name, {0, 0.5f, 0}, false, Vec3(1), false, true);
    }
};

TEST_F(ContactReceiversTest, EachComponentHearsTheHooksItsClassOverridesInItsPlace) {
    // A kinematic runner passes through a trigger zone whose listeners each handle some hooks;
    // a component with none sits among them.
    auto& zone = staticBox("zone", {0, 0, 0}, Vec3(1), true);
    auto& runner = bodyBox("runner", {-3, 0, 0}, true);
    listen<ExitsOnly>(zone, "exits");
    zone.addComponent<Bystander>();
    logOn(zone, "all");
    listen<EntersOnly>(zone, "enters");
    listen<PrivateHooks>(zone, "private");
    struct Row {
        float x;
        std::vector<std::string> events;
    };
    const Row rows[] = {
        {-0.5f, {"all:TriggerEnter:runner", "enters:TriggerEnter:runner"}},
        {0.0f, {"all:TriggerStay:runner", "private:TriggerStay:runner"}},
        {3.0f, {"exits:TriggerExit:runner", "all:TriggerExit:runner"}},
    };
    for (const Row& row : rows) {
        runner.node().setPosition({row.x, 0, 0});
        step();
        EXPECT_THAT(take(), ::testing::ElementsAreArray(row.events)) << "runner at x = " << row.x;
    }
}

TEST_F(ContactReceiversTest, AListenerAddedAfterTheFirstContactHearsTheRestOfIt) {
    // Nobody listens when the contact begins; the late listener gets Stay (with its points) and
    // then Exit, for a trigger overlap and for a resting collision alike.
    struct Case {
        const char* name;
        bool trigger;
    };
    for (const Case& c : {Case{"trigger", true}, Case{"collision", false}}) {
        SCOPED_TRACE(c.name);
        Engine e;
        std::vector<std::string> got;
        Scene& s = e.scene();
        SceneObject& floor = s.createObject("floor");
        floor.node().setPosition({0, -0.5f, 0});
        auto& floorBox = floor.addComponent<BoxCollider>();
        floorBox.setSize({10, 1, 10});
        floorBox.setIsTrigger(c.trigger);
        SceneObject& crate = s.createObject("crate");
        crate.node().setPosition({0, 0.5f, 0});
        crate.addComponent<BoxCollider>();
        auto& body = crate.addComponent<Rigidbody>();
        body.setIsKinematic(c.trigger);
        auto tick = [&] { e.tick(Time::kFixedDeltaTime); };
        tick();
        tick();
        auto& late = floor.addComponent<ContactLog>(got, "floor");
        tick();
        const std::string stay =
            c.trigger ? "floor:TriggerStay:crate" : "floor:CollisionStay:crate";
        EXPECT_THAT(got, ElementsAre(stay));
        if (!c.trigger) {
            ASSERT_EQ(late.collisions.size(), 1u);
            EXPECT_FALSE(late.collisions.front().contacts.empty());
        }
        got.clear();
        body.setIsKinematic(true);
        crate.node().setPosition({0, 5, 0});
        tick();
        EXPECT_THAT(
            got, ElementsAre(c.trigger ? "floor:TriggerExit:crate" : "floor:CollisionExit:crate"));
    }
}

TEST_F(ContactReceiversTest, AListenerAddedByAHandlerHearsTheLaterPairsOfTheSameStep) {
    // Pairs go in the order their colliders were made: post-zoneB, zoneA-runner, zoneB-runner.
    // zoneB has nobody listening at its first pair; zoneA's handler gives it a listener, which
    // must hear zoneB's Enter with the runner in this same step.
    auto& post = bodyBox("post", {3.5f, 0, 0}, true);
    auto& zoneA = staticBox("zoneA", {0, 0, 0}, Vec3(1), true);
    auto& zoneB = staticBox("zoneB", {3, 0, 0}, Vec3(1), true);
    auto& runner = bodyBox("runner", {1.5f, 0, 0}, true, {3, 1, 1});
    logOn(zoneA).onEnter = [&](Collider& other) {
        if (&other.sceneObject() == &runner)
            logOn(zoneB);
    };
    step();
    EXPECT_THAT(take(), ElementsAre("zoneA:TriggerEnter:runner", "zoneB:TriggerEnter:runner"));
    step();
    EXPECT_THAT(take(), ElementsAre("zoneB:TriggerStay:post", "zoneA:TriggerStay:runner",
                                    "zoneB:TriggerStay:runner"));
    (void)post;
}

TEST_F(ContactReceiversTest, ABodysObjectHearsItsChildCollidersContactsAloneWithTheirPoints) {
    // The cart's only collider is on a child with no listener; the cart listens to stays only,
    // and first after the contact began.
    staticBox("block", {0, -0.5f, 0}, {4, 1, 4});
    auto& cart = object("cart", {0, 0.5f, 0});
    auto& wheel = object("wheel", {0, 0.5f, 0}, &cart.node());
    box(wheel);
    wheel.addComponent<Bystander>();
    cart.addComponent<Rigidbody>();
    step(2);
    auto& stays = listen<CollisionStaysOnly>(cart, "cart");
    auto& enters = listen<EntersOnly>(cart, "cartEnters");
    step();
    EXPECT_THAT(take(), ElementsAre("cart:CollisionStay:block"));
    ASSERT_EQ(stays.pointCounts.size(), 1u);
    EXPECT_GT(stays.pointCounts.front(), 0u);
    EXPECT_THAT(enters.pointCounts, IsEmpty());
}

TEST_F(ContactReceiversTest, ContentMadeComponentsHearTheHooksTheirClassOverrides) {
    ComponentRegistry registry;
    registerPhysicsComponents(registry);
    registry.add<EntersOnly>("EntersOnly");
    const Template t = parseTemplate(R"({
        "name": "gate", "components": [{"BoxCollider": {"isTrigger": true}}, {"EntersOnly": {}}]
    })",
                                     "Gate.json", registry, engine.layers(), nullptr);
    SceneObject& gate = *instantiate(t, scene);
    gate.getComponent<EntersOnly>()->setLog(log, "gate");
    auto& runner = bodyBox("runner", {0.5f, 0, 0}, true);
    step(2);
    EXPECT_THAT(take(), ElementsAre("gate:TriggerEnter:runner"));
    (void)runner;
}

}  // namespace
}  // namespace engine::testing
