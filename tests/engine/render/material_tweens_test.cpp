/*
 * Runs colour and alpha tweens on materials against a clock the test moves by hand. The tween
 * manager is taken from the engine, and run() feeds it steps of a tenth of a second. Tweens
 * started on a renderer write to its own material instance, while the material versions write to
 * the one they are given and use the renderer as the owner whose death ends them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/render/material.h"
#include "engine/render/material_tweens.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/tween_manager.h"
#include "tests/engine/render/print_values.h"

namespace engine::testing {
namespace {

class MaterialTweenTest : public ::testing::Test {
  protected:
    MaterialTweenTest() {
        shared->setColor(Color(1, 1, 1, 1));
        renderer.setSharedMaterial(shared);
    }
    /// Moves the tween clock by `tenths` tenths of a second.
    void run(int tenths) {
        for (int i = 0; i < tenths; ++i)
            tweens.advanceTweens(0.1f);
    }
    Engine e;
    TweenManager& tweens = TweenManager::of(e);
    std::shared_ptr<Material> shared = std::make_shared<Material>();
    SceneObject& obj = e.scene().createObject("runner");
    MeshRenderer& renderer = obj.addComponent<MeshRenderer>();
};

TEST_F(MaterialTweenTest, RendererTweensWorkOnItsOwnInstance) {
    const Color grey(0.51111114f, 0.51111114f, 0.51111114f, 1);
    tweenColor(renderer, grey, 0.2f);
    ASSERT_TRUE(renderer.hasOwnMaterial(0));
    // Three tenths for a 0.2 second tween: the spare step makes sure rounding in the summed 0.1f
    // steps cannot leave it just short of its end.
    run(3);
    EXPECT_THAT(renderer.material()->color(), VecNear(grey, 1e-6f));
    EXPECT_EQ(shared->color(), Color(1, 1, 1, 1)) << "the shared material is untouched";

    // Starts from the colour the first tween left, so only w moves to 0 and the grey in x, y and z
    // must survive.
    tweenAlpha(renderer, 0.0f, 0.5f);
    run(6);
    EXPECT_THAT(renderer.material()->color(), VecNear(Color(grey.x, grey.y, grey.z, 0), 1e-6f));
}

TEST_F(MaterialTweenTest, AnyColourPropertyOfAnyMaterial) {
    auto glow = std::make_shared<Material>();
    glow->setColor("_EmissionColor", Color(0, 0, 0, 1));
    // Both tweens run at once on one material but on different properties, so neither may disturb
    // the other.
    tweenMaterialColor(renderer, glow, Color(1, 0.5f, 0, 1), 0.4f, "_EmissionColor");
    tweenMaterialAlpha(renderer, glow, 0.25f, 0.4f);  // "_Color", missing: starts from white
    run(5);
    EXPECT_THAT(glow->getColor("_EmissionColor"), VecNear(Color(1, 0.5f, 0, 1), 1e-6f));
    EXPECT_THAT(glow->color(), VecNear(Color(1, 1, 1, 0.25f), 1e-6f));
}

TEST_F(MaterialTweenTest, DiesWithItsRenderer) {
    auto mine = renderer.material();
    TweenHandle h = tweenAlpha(renderer, 0.0f, 1.0f);
    run(5);
    e.scene().destroy(obj);
    // The alpha is read after this tick, not before it, so that anything the frame itself did to
    // it is already counted in halfway.
    e.tick(1.0f / 60.0f);  // torn down at the end of the frame
    const float halfway = mine->color().w;
    EXPECT_GT(halfway, 0.0f);
    EXPECT_LT(halfway, 1.0f);
    // Five more tenths would have finished the one-second tween; ten leave no doubt that it has
    // stopped.
    run(10);
    EXPECT_FALSE(h.isActive());
    EXPECT_FLOAT_EQ(mine->color().w, halfway) << "no write after the renderer died";
    EXPECT_EQ(tweens.activeCount(), 0);
}

TEST_F(MaterialTweenTest, AnEmptySlotGivesAnEmptyHandle) {
    MeshRenderer& bare = e.scene().createObject("bare").addComponent<MeshRenderer>();
    // No material means nothing to write to, so no tween is started and the handle comes back
    // empty.
    EXPECT_TRUE(tweenColor(bare, Color(0.0f), 1.0f).empty());
    EXPECT_TRUE(tweenMaterialAlpha(bare, nullptr, 0.0f, 1.0f).empty());
}

}  // namespace
}  // namespace engine::testing
