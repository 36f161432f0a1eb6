// The boxes of the shipped layout 1, run into with the shipped runner: the shield zone reaching a
// box raises the swing, and the weapon coming down through the box during the swing cuts it.
// Each link of that chain is switched off in turn to show that the box is cut only through it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/props/box.h"
#include "tests/play/shipped_finger_run.h"

using namespace game;

namespace {

using UpperBody = Actor::UpperBodyState;

/// How far ahead of the runner the box to run into is chosen, in metres: room enough to steer
/// onto it.
constexpr float kChooseAhead = 12.0f;

struct ChainCase {
    const char* name;
    /// Tag of the runner's collider switched off, or nullptr for the whole chain.
    const char* switchedOff;
    bool swings;
    bool cuts;
};

const ChainCase kChainCases[] = {
    {"whole chain", nullptr, true, true},
    {"no shield zone", "PlayerShield", false, false},
    {"no weapon collider", "Slice", true, false},
};

void PrintTo(const ChainCase& c, std::ostream* out) {
    *out << c.name;
}

class BoxCutRun : public ::testing::TestWithParam<ChainCase> {};

/// How far `point` lies ahead of the runner along its heading.
float aheadOf(const Player& player, const engine::Vec3& point) {
    return glm::dot(point - player.node().position(), player.node().forward());
}

/// The box nearest the runner's path in the first row of boxes ahead.
Box* boxToRunInto(play::ShippedFingerRun& run) {
    const std::vector<Box*> boxes = run.session.engine.scene().findObjectsOfType<Box>();
    float rowAhead = std::numeric_limits<float>::max();
    for (const Box* box : boxes) {
        const float ahead = aheadOf(run.player(), box->node().position());
        if (ahead > 0.0f)
            rowAhead = std::min(rowAhead, ahead);
    }
    Box* chosen = nullptr;
    float best = std::numeric_limits<float>::max();
    for (Box* box : boxes) {
        const engine::Vec3 at = box->node().position();
        const float side = std::abs(run.offsetFromPath(at));
        if (std::abs(aheadOf(run.player(), at) - rowAhead) < 1.0f && side < best) {
            best = side;
            chosen = box;
        }
    }
    return chosen;
}

TEST_P(BoxCutRun, TheShieldZoneRaisesTheSwingAndTheWeaponCutsTheBox) {
    const ChainCase& c = GetParam();
    play::ShippedFingerRun run(1);
    run.session.frames(5);
    run.touch();
    ASSERT_EQ(run.player().m_state, Actor::State::Running);
    if (c.switchedOff) {
        int found = 0;
        for (engine::Collider* collider :
             run.player().sceneObject().getComponentsInChildren<engine::Collider>(true))
            if (collider->sceneObject().compareTag(c.switchedOff)) {
                collider->setEnabled(false);
                ++found;
            }
        ASSERT_EQ(found, 1) << "the runner carries one collider tagged " << c.switchedOff;
    }

    // Straight on until the first row of boxes is near, then onto the box of it nearest the path.
    Box* target = nullptr;
    ASSERT_TRUE(run.runUntil([&] {
        const std::vector<Box*> boxes = run.session.engine.scene().findObjectsOfType<Box>();
        for (const Box* box : boxes)
            if (aheadOf(run.player(), box->node().position()) < kChooseAhead) {
                target = boxToRunInto(run);
                return true;
            }
        return false;
    }));
    ASSERT_NE(target, nullptr);
    const std::string name = target->sceneObject().name();
    const engine::Ref<engine::SceneObject> box(target->sceneObject());
    const engine::Vec3 boxAt = target->node().position();

    bool swung = false;
    ASSERT_TRUE(run.steerInto(target->node(), [&] {
        swung = swung || run.player().GetUpperBodyState() == UpperBody::Attack;
        return !box || aheadOf(run.player(), boxAt) < -2.0f;
    }));
    EXPECT_EQ(swung, c.swings) << "the swing comes from the shield zone only";
    EXPECT_EQ(!box, c.cuts) << name;

    engine::Scene& scene = run.session.engine.scene();
    for (const char* half : {" Upper Hull", " Lower Hull"}) {
        SCOPED_TRACE(half);
        const engine::SceneObject* hull = scene.find(name + half);
        EXPECT_EQ(hull != nullptr, c.cuts);
        if (hull) {
            EXPECT_NE(hull->getComponent<engine::Rigidbody>(), nullptr) << "the halves fly off";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedLayout1, BoxCutRun, ::testing::ValuesIn(kChainCases),
                         [](const ::testing::TestParamInfo<ChainCase>& param) {
                             std::string name = param.param.name;
                             for (char& ch : name)
                                 if (ch == ' ')
                                     ch = '_';
                             return name;
                         });

}  // namespace
